#pragma once
// Runs another program (mkvmerge, ffmpeg, korvath-cli in the tests) with an argument list and no
// shell: its standard output line by line as it comes (or kept whole), its standard error
// gathered, how it ended. While it runs, `Stop` is asked after every read and about ten times a
// second; when it says yes the program is asked to end (StopSignal; on Windows it is ended at
// once), killed when it has not ended StopGrace later, and waited for. The program dies with
// this one: on Linux it is sent SIGKILL when we end, on Windows it runs in a job object that
// ends it when our handle to the job closes.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvath {

struct ChildRequest {
    // argv[0] is looked up in the folders the PATH names, not first in the current folder (a
    // name with a folder part is taken as it is; on Windows ".exe" is added to a name without an
    // extension). No shell: each argument reaches the program unchanged. Its standard input is
    // empty.
    std::vector<std::string> Argv;
    // Its standard output line by line ("\n" or "\r\n" ends one; see ChildLines.h); when unset,
    // it is kept whole in ChildResult::Output.
    std::function<void(const std::string&)> OnLine;
    // Each piece of its standard output (`errors` false) or standard error as it arrives, for a
    // caller that watches both; the pieces are kept as the fields above say all the same.
    std::function<void(bool errors, std::string_view piece)> OnPiece;
    std::function<bool()> Stop;
    int StopSignal = SIGTERM; // POSIX
    std::chrono::milliseconds StopGrace{5000};
    std::filesystem::path Folder;                          // where it runs; empty: our current folder
    std::optional<std::vector<std::string>> Environment;   // "NAME=value" each; unset: ours
    bool ErrorsToTerminal = false; // POSIX: its standard error a pseudo-terminal in raw mode, as a user sees it
};

struct ChildResult {
    int ExitCode = -1;          // -1 when the program did not exit normally
    int Signal = 0;             // POSIX: the signal that ended it
    std::uint32_t SystemEnd = 0; // Windows: the system's code that ended it (0xC0000005, ...)
    bool Stopped = false;       // ended because `Stop` said so
    // It ended by an interrupt it was not sent by `Stop`: SIGINT or SIGTERM (a Ctrl-C at the
    // terminal reaches the whole process group), or Ctrl-C's code on Windows. The caller's own
    // interrupt handling then has its say; the program's silence is no fault of the program.
    bool Interrupted = false;
    std::string Output;         // its standard output when no OnLine was given
    std::string Errors;         // its standard error (Windows line ends read as "\n")
    double Seconds = 0;         // from its start to its end
    double CpuSeconds = 0;      // user and system time it took
    long PeakMemoryKiB = 0;     // its peak resident memory
};

// Throws std::runtime_error when the program cannot be started ("mkvmerge was not found" when it
// is not installed).
ChildResult runChild(const ChildRequest& request);
ChildResult runChild(const std::vector<std::string>& argv, const std::function<void(const std::string&)>& onLine,
                     const std::function<bool()>& stop = {});

// How it ended, for a message: "exit status 2", "killed by SIGKILL", "ended by 0xC0000005".
std::string childEndText(const ChildResult& result);

} // namespace korvath
