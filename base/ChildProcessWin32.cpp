#include "ChildProcess.h"

#include <stdexcept>

namespace korvath {

// Not yet on Windows: the Matroska job needs mkvmerge as a child process with its output read
// through pipes (CreateProcessW), which is not written.
ChildResult runChild(const std::vector<std::string>& argv, const std::function<void(const std::string&)>&,
                     const std::function<bool()>&) {
    throw std::runtime_error("running " + (argv.empty() ? std::string("a program") : argv[0]) +
                             " is not supported on Windows yet");
}

} // namespace korvath
