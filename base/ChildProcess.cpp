/*
 * Wraps the short form of runChild around the full one, and puts a ChildResult's end into words.
 */
#include "ChildProcess.h"

#include <cstdio>
#include <cstring>

namespace korvath {

ChildResult runChild(const std::vector<std::string>& argv, const std::function<void(const std::string&)>& onLine,
                     const std::function<bool()>& stop) {
    ChildRequest request;
    request.Argv = argv;
    // Lines are what these callers read; none of them wants the output kept whole.
    request.OnLine = onLine ? onLine : [](const std::string&) {};
    request.Stop = stop;
    return runChild(request);
}

// Signal and SystemEnd are asked first, as ExitCode is just -1 after an abnormal end.
std::string childEndText(const ChildResult& result) {
    if (result.Signal != 0) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 32)
        // The name comes without its prefix ("KILL" for 9); a number without one gives null and
        // falls through to the numeric text.
        if (const char* name = sigabbrev_np(result.Signal)) return "killed by SIG" + std::string(name);
#endif
        return "killed by signal " + std::to_string(result.Signal);
    }
    if (result.SystemEnd != 0) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result.SystemEnd));
        return std::string("ended by ") + code;
    }
    return "exit status " + std::to_string(result.ExitCode);
}

} // namespace korvath
