#pragma once
// Runs another program (mkvmerge) with an argument list and no shell: its standard output line
// by line as it comes, its standard error gathered, its exit code. While it runs, `stop` is asked
// about ten times a second; when it says yes the program is asked to end (SIGTERM), killed when
// it has not ended five seconds later, and waited for.

#include <functional>
#include <string>
#include <vector>

namespace korvath {

struct ChildResult {
    int ExitCode = -1;    // -1 when the program did not exit normally (ended by a signal)
    bool Stopped = false; // ended because `stop` said so
    std::string Errors;   // its standard error (Windows line ends read as "\n")
};

// argv[0] is looked up in the folders the PATH names, not first in the current folder (a name with
// a folder part is taken as it is; on Windows ".exe" is added to a name without an extension).
// No shell: each argument reaches the program unchanged. Its standard input is empty. Throws
// std::runtime_error when the program cannot be started ("mkvmerge was not found" when it is not
// installed).
ChildResult runChild(const std::vector<std::string>& argv, const std::function<void(const std::string&)>& onLine,
                     const std::function<bool()>& stop = {});

} // namespace korvath
