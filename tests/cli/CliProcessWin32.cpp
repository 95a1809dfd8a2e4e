/*
 * Starts korvath-cli with CreateProcessW and collects its output through two pipes. One thread
 * drains stderr while the calling thread drains stdout, because a child blocked on a full pipe
 * would otherwise never finish the other one. Each drain ends when the last write end of its pipe
 * is closed, so the parent gives up its own write ends right after the start. The exit status is
 * read once both streams have ended and the process is done.
 */
#include "CliProcess.h"

#include "SystemLocale.h"
#include "Win32Text.h"
#include "WindowsCommandLine.h"

#include <windows.h>

#include <stdexcept>
#include <thread>

namespace korvath::test {

namespace {

// What the program wrote in text mode, with its line ends as on POSIX systems.
std::string withNewlines(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

// Plain handles without a destructor: drain closes the read end and runCli the write end, or both
// when the start fails.
struct Pipe {
    HANDLE Read = nullptr;
    HANDLE Write = nullptr;
    Pipe() {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!CreatePipe(&Read, &Write, &inherit, 0)) throw std::runtime_error("pipe failed");
        // Both ends are created inheritable; this takes the read end back, so the child inherits
        // just the end it writes to.
        SetHandleInformation(Read, HANDLE_FLAG_INHERIT, 0);
    }
};

void drain(HANDLE from, std::string& into) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
    CloseHandle(from);
}

} // namespace

Formatter cliFormatter() {
    return systemFormatter();
}

// Interrupts are delivered to the program's console control handler in-process (see
// ConsoleControlTest.cpp): a child without a console of its own takes no console events.
CliResult runCli(const std::vector<std::string>& args, const std::filesystem::path& folder, const Interrupt*, ErrorStream) {
    std::vector<std::string> argv = {KORVATH_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    // CreateProcessW may change the command line it is given, so it needs a buffer of its own that
    // can be written, not a constant string.
    std::wstring line = utf16FromUtf8(windowsCommandLine(argv)).value();
    Pipe out, err;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out.Write;
    startup.hStdError = err.Write;
    PROCESS_INFORMATION process{};
    const std::wstring directory = folder.empty() ? std::wstring() : folder.wstring();
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        directory.empty() ? nullptr : directory.c_str(), &startup, &process);
    CloseHandle(out.Write);
    CloseHandle(err.Write);
    if (!started) {
        CloseHandle(out.Read);
        CloseHandle(err.Read);
        throw std::runtime_error("cannot run korvath-cli: error " + std::to_string(GetLastError()));
    }
    CliResult result;
    std::thread errors(drain, err.Read, std::ref(result.Err));
    drain(out.Read, result.Out);
    // The thread writes into result.Err, so it has to be finished before that string is used.
    errors.join();
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    result.ExitCode = GetExitCodeProcess(process.hProcess, &status) ? static_cast<int>(status) : -1;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // The line ends are converted after everything has been read, since a "\r\n" may be split
    // between two reads.
    result.Out = withNewlines(result.Out);
    result.Err = withNewlines(result.Err);
    return result;
}

} // namespace korvath::test
