#include "CliProcess.h"

#include "ChildProcess.h"

#ifdef _WIN32
#include "SystemLocale.h"
#endif

#include <chrono>

#ifndef _WIN32
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

extern char** environ;
#endif

namespace korvath::test {

namespace {

// A line counts once its newline is there: "a\n\nb" gives "a" and "", and the unfinished "b" is
// left out.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

bool hasLineStartingWith(const std::string& text, const std::string& prefix) {
    const std::size_t at = ("\n" + text).find("\n" + prefix);
    return at != std::string::npos && text.find('\n', at) != std::string::npos;
}

#ifndef _WIN32
std::vector<std::string> cLocaleEnvironment() {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry)
        if (!std::string_view(*entry).starts_with("LC_") && !std::string_view(*entry).starts_with("LANG"))
            env.emplace_back(*entry);
    env.emplace_back("LC_ALL=C");
    return env;
}

// The children of this process, from every thread's list: korvath-cli, while runCli runs it.
std::vector<pid_t> children() {
    std::vector<pid_t> pids;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream list(task.path() / "children");
        for (pid_t pid; list >> pid;) pids.push_back(pid);
    }
    return pids;
}

// Stops the child, does what is asked while nothing in it runs, and lets it go on.
void whileStopped(const std::function<void()>& action) {
    const std::vector<pid_t> pids = children();
    for (const pid_t pid : pids) {
        ::kill(pid, SIGSTOP);
        siginfo_t info{};
        ::waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WNOWAIT);
    }
    action();
    for (const pid_t pid : pids) ::kill(pid, SIGCONT);
}
#endif

} // namespace

std::vector<std::string> CliResult::outLines() const { return linesOf(Out); }
std::vector<std::string> CliResult::errLines() const { return linesOf(Err); }

// On Windows the child has the user's locale. Interrupts are delivered there to the program's
// console control handler in-process (see ConsoleControlTest.cpp): a child without a console of
// its own takes no console events.
Formatter cliFormatter() {
#ifdef _WIN32
    return systemFormatter();
#else
    return Formatter("HH:mm:ss", "."); // the C locale's
#endif
}

CliResult runCli(const std::vector<std::string>& args, const std::filesystem::path& folder, const Interrupt* interrupt,
                 ErrorStream errorStream) {
    ChildRequest request;
    request.Argv = {KORVATH_CLI};
    request.Argv.insert(request.Argv.end(), args.begin(), args.end());
    request.Folder = folder;
#ifndef _WIN32
    request.Environment = cLocaleEnvironment();
#endif
    request.ErrorsToTerminal = errorStream == ErrorStream::Terminal;
    // The interrupt goes once a line starting with its cue has been read, or its file is there;
    // the program then ends on its own.
    std::string watched[2];
    bool cued = false;
    if (interrupt) {
        request.OnPiece = [&](bool errors, std::string_view piece) {
            std::string& text = watched[errors ? 1 : 0];
            text += piece;
            [[maybe_unused]] const bool seen = cued; // read only where a run can be paused
            cued = cued || (interrupt->AfterFile.empty() && hasLineStartingWith(text, interrupt->AfterLinePrefix));
#ifndef _WIN32
            if (cued && !seen && interrupt->WhileStopped) whileStopped(interrupt->WhileStopped);
#endif
        };
        if (!interrupt->WhileStopped)
            request.Stop = [&cued, interrupt] {
                cued = cued || (!interrupt->AfterFile.empty() && std::filesystem::exists(interrupt->AfterFile));
                return cued;
            };
        request.StopSignal = interrupt->Signal;
        request.StopGrace = std::chrono::minutes(1);
    }
    ChildResult ran = runChild(request);
    return {ran.ExitCode, std::move(ran.Output), std::move(ran.Errors)};
}

} // namespace korvath::test
