#include "ChildProcess.h"

#include "ChildLines.h"
#include "Win32Text.h"
#include "WindowsCommandLine.h"

#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>

namespace korvath {

namespace {

// A handle closed when it goes out of scope.
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(OwnedHandle&& other) noexcept : Handle(std::exchange(other.Handle, nullptr)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            reset();
            Handle = std::exchange(other.Handle, nullptr);
        }
        return *this;
    }
    HANDLE get() const { return Handle; }
    void reset() {
        if (Handle) CloseHandle(Handle);
        Handle = nullptr;
    }

private:
    HANDLE Handle = nullptr;
};

// Characters CreateProcessW takes, its closing NUL included.
constexpr std::size_t MaxCommandLine = 32767;

[[noreturn]] void cannotRun(const std::string& program, const std::string& reason) {
    throw std::runtime_error("cannot run " + program + ": " + reason);
}

// A pipe whose write end the child inherits; the read end stays ours alone.
class ChildPipe {
public:
    explicit ChildPipe(const std::string& program) {
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        HANDLE read = nullptr, write = nullptr;
        if (!CreatePipe(&read, &write, &inheritable, 1 << 16)) cannotRun(program, "cannot make a pipe: " + win32Reason(GetLastError()));
        Read = OwnedHandle(read);
        Write = OwnedHandle(write);
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    }
    HANDLE readEnd() const { return Read.get(); }
    HANDLE writeEnd() const { return Write.get(); }
    // Once the child has its copy: the pipe ends when the child's copy closes.
    void closeWrite() { Write.reset(); }

private:
    OwnedHandle Read, Write;
};

bool isFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool hasExtension(const std::wstring& name) {
    const std::size_t dot = name.find_last_of(L'.');
    return dot != std::wstring::npos && name.find_first_of(L"\\/:", dot) == std::wstring::npos;
}

// `name` in one folder of the PATH, ".exe" added when it has no extension.
std::wstring searchFolder(const std::wstring& folder, const std::wstring& name) {
    const DWORD length = SearchPathW(folder.c_str(), name.c_str(), L".exe", 0, nullptr, nullptr);
    if (length == 0) return {};
    std::wstring found(length, L'\0');
    const DWORD written = SearchPathW(folder.c_str(), name.c_str(), L".exe", length, found.data(), nullptr);
    if (written == 0 || written >= length) return {};
    found.resize(written);
    return isFile(found) ? found : std::wstring();
}

// The file to start for argv[0]; empty when there is none. A name with a folder part is taken as
// it is (relative to the current folder, as on POSIX); a bare name is looked for in the folders
// of the PATH only, in order. CreateProcessW's own search would look in this program's folder
// and the current folder first, where a planted mkvmerge.exe (beside a disc, in a download
// folder) would be started instead of the installed one.
std::wstring findProgram(const std::wstring& name) {
    if (name.find_first_of(L"\\/:") != std::wstring::npos) {
        const std::wstring path = win32FullPath(name);
        if (path.empty()) return {};
        if (isFile(path)) return path;
        return !hasExtension(path) && isFile(path + L".exe") ? path + L".exe" : std::wstring();
    }
    const DWORD length = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (length == 0) return {};
    std::wstring folders(length, L'\0');
    folders.resize(GetEnvironmentVariableW(L"PATH", folders.data(), length));
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(L';', start);
        if (end == std::wstring::npos) end = folders.size();
        std::wstring folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') folder = folder.substr(1, folder.size() - 2);
        // An empty entry is no folder (some searches would read it as the current one).
        if (folder.empty()) continue;
        std::wstring found = searchFolder(folder, name);
        if (!found.empty()) return found;
    }
    return {};
}

bool endsWithProgramExtension(const std::wstring& path) {
    if (path.size() < 4) return false;
    const std::wstring tail = path.substr(path.size() - 4);
    return CompareStringOrdinal(tail.c_str(), 4, L".exe", 4, TRUE) == CSTR_EQUAL ||
           CompareStringOrdinal(tail.c_str(), 4, L".com", 4, TRUE) == CSTR_EQUAL;
}

// "\r\n" as "\n": a message reads as the POSIX build gives it.
std::string withUnixLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

// Reads what the pipe holds without waiting for more: the bytes read, 0 when none are waiting;
// `open` becomes false at its end (every writer has closed it).
std::size_t readWaiting(HANDLE pipe, bool& open, std::string& into) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) {
        open = false;
        return 0;
    }
    if (waiting == 0) return 0;
    char buffer[1 << 16];
    DWORD got = 0;
    if (!ReadFile(pipe, buffer, waiting < sizeof buffer ? waiting : static_cast<DWORD>(sizeof buffer), &got, nullptr) || got == 0) {
        open = false;
        return 0;
    }
    into.append(buffer, got);
    return got;
}

// Only the three standard handles go to the child, none of this program's other inheritable
// handles (a second child's pipe, started at the same time, would otherwise never end).
class InheritedHandles {
public:
    InheritedHandles(const std::string& program, HANDLE input, HANDLE output, HANDLE errors) : Handles{input, output, errors} {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        Storage.resize(size / sizeof(std::uint64_t) + 1);
        List = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(Storage.data());
        if (!InitializeProcThreadAttributeList(List, 1, 0, &size)) cannotRun(program, win32Reason(GetLastError()));
        if (!UpdateProcThreadAttribute(List, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, Handles, sizeof Handles, nullptr, nullptr)) {
            const DWORD error = GetLastError();
            DeleteProcThreadAttributeList(List);
            cannotRun(program, win32Reason(error));
        }
    }
    ~InheritedHandles() { DeleteProcThreadAttributeList(List); }
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;
    LPPROC_THREAD_ATTRIBUTE_LIST list() const { return List; }

private:
    HANDLE Handles[3];
    std::vector<std::uint64_t> Storage; // aligned as the list's pointers need
    LPPROC_THREAD_ATTRIBUTE_LIST List = nullptr;
};

// A job object that ends every process in it when its last handle closes: ours, when we end
// however we end.
OwnedHandle childJob() {
    OwnedHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job.get()) return job;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) job.reset();
    return job;
}

double secondsOf(const FILETIME& time) {
    return static_cast<double>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
}

// Ctrl-C's code: a console program ended by the interrupt.
constexpr DWORD ControlCExit = 0xC000013A;

// A started child that is ended and waited for if we leave early (a callback that throws).
class RunningChild {
public:
    RunningChild(HANDLE process, OwnedHandle job) : Process(process), Job(std::move(job)) {}
    ~RunningChild() {
        if (Process.get() && !Finished) {
            TerminateProcess(Process.get(), 1);
            WaitForSingleObject(Process.get(), INFINITE);
        }
    }
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;
    // True when it was running and is now being ended, with every program it started when it
    // has a job.
    bool terminate() {
        if (Job.get() && TerminateJobObject(Job.get(), 1)) return true;
        return TerminateProcess(Process.get(), 1) != 0;
    }
    // Waits for its end and says it in `result`; `terminated`: we ended it.
    void wait(bool terminated, ChildResult& result) {
        WaitForSingleObject(Process.get(), INFINITE);
        Finished = true;
        FILETIME created{}, exited{}, kernel{}, user{};
        if (GetProcessTimes(Process.get(), &created, &exited, &kernel, &user)) {
            result.Seconds = secondsOf(exited) - secondsOf(created);
            result.CpuSeconds = secondsOf(kernel) + secondsOf(user);
        }
        PROCESS_MEMORY_COUNTERS memory{};
        if (GetProcessMemoryInfo(Process.get(), &memory, sizeof memory)) result.PeakMemoryKiB = static_cast<long>(memory.PeakWorkingSetSize / 1024);
        DWORD code = 0;
        if (terminated || !GetExitCodeProcess(Process.get(), &code)) return;
        // Codes with both top bits set are the system's (an access violation, an abort), what a
        // signal is on POSIX.
        if ((code & 0xC0000000u) == 0xC0000000u) {
            result.SystemEnd = code;
            result.Interrupted = code == ControlCExit;
        } else {
            result.ExitCode = static_cast<int>(code);
        }
    }

private:
    OwnedHandle Process;
    OwnedHandle Job; // held while it runs: closing it ends the child
    bool Finished = false;
};

// "NAME=value" each, as the block CreateProcessW takes (UTF-16, each ended by a NUL, and a NUL
// after the last).
std::wstring environmentBlock(const std::string& program, const std::vector<std::string>& entries) {
    std::wstring block;
    for (const std::string& entry : entries) {
        const std::optional<std::wstring> wide = utf16FromUtf8(entry);
        if (!wide || wide->find(L'\0') != std::wstring::npos) cannotRun(program, "an environment entry is not valid");
        block += *wide;
        block += L'\0';
    }
    if (block.empty()) block += L'\0';
    block += L'\0';
    return block;
}

} // namespace

ChildResult runChild(const ChildRequest& request) {
    const std::vector<std::string>& argv = request.Argv;
    if (argv.empty()) throw std::invalid_argument("runChild: no program given");
    const std::string& program = argv[0];
    std::wstring commandLine;
    try {
        const std::optional<std::wstring> line = utf16FromUtf8(windowsCommandLine(argv));
        if (!line) cannotRun(program, "an argument is not valid UTF-8");
        commandLine = *line;
        if (commandLine.size() >= MaxCommandLine) cannotRun(program, "its command line is longer than Windows takes");
    } catch (const std::invalid_argument& e) {
        cannotRun(program, e.what());
    }
    const std::optional<std::wstring> name = utf16FromUtf8(program);
    const std::wstring file = name && !name->empty() ? findProgram(*name) : std::wstring();
    if (file.empty()) throw std::runtime_error(program + " was not found");
    // A batch file would be run by the command interpreter, which reads its arguments its own way.
    if (!endsWithProgramExtension(file)) cannotRun(program, "only programs (.exe) are run");
    std::wstring environment;
    if (request.Environment) environment = environmentBlock(program, *request.Environment);
    const std::wstring folder = request.Folder.wstring();

    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    OwnedHandle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr));
    if (!input.get()) cannotRun(program, win32Reason(GetLastError()));
    ChildPipe out(program), err(program);
    InheritedHandles inherited(program, input.get(), out.writeEnd(), err.writeEnd());

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.get();
    startup.StartupInfo.hStdOutput = out.writeEnd();
    startup.StartupInfo.hStdError = err.writeEnd();
    startup.lpAttributeList = inherited.list();
    PROCESS_INFORMATION started{};
    // No console window pops up for a console program started from the window; an interrupt at
    // korvath-cli's console reaches it through `Stop`. It starts suspended, to be put in its job
    // before it can start a program of its own.
    const DWORD flags = EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW | CREATE_SUSPENDED |
                        (request.Environment ? CREATE_UNICODE_ENVIRONMENT : 0);
    if (!CreateProcessW(file.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags,
                        request.Environment ? environment.data() : nullptr, folder.empty() ? nullptr : folder.c_str(),
                        &startup.StartupInfo, &started)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) throw std::runtime_error(program + " was not found");
        cannotRun(program, win32Reason(error));
    }
    // Without a job (a system that refuses one inside another) it still runs, as it did before
    // jobs were nested.
    OwnedHandle job = childJob();
    if (job.get() && !AssignProcessToJobObject(job.get(), started.hProcess)) job.reset();
    RunningChild child(started.hProcess, std::move(job));
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    input.reset();
    out.closeWrite();
    err.closeWrite();

    ChildResult result;
    ChildLines lines(request.OnLine);
    bool terminated = false;
    std::string piece;
    bool outOpen = true, errOpen = true;
    auto asked = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    while (outOpen || errOpen) {
        std::size_t got = 0;
        // Read as they come, so a child that writes much to its standard error never waits on a
        // full pipe while we wait for its standard output.
        for (const bool errors : {false, true}) {
            bool& open = errors ? errOpen : outOpen;
            if (!open) continue;
            piece.clear();
            got += readWaiting(errors ? err.readEnd() : out.readEnd(), open, piece);
            if (piece.empty()) continue;
            if (request.OnPiece) request.OnPiece(errors, piece);
            if (errors)
                result.Errors += piece;
            else if (request.OnLine)
                lines.take(piece);
            else
                result.Output += piece;
        }
        const auto now = std::chrono::steady_clock::now();
        if (request.Stop && !result.Stopped && (got > 0 || now - asked >= std::chrono::milliseconds(100))) {
            asked = now;
            if (request.Stop()) {
                result.Stopped = true;
                terminated = child.terminate();
            }
        }
        if (got == 0) Sleep(10);
    }
    if (request.OnLine) lines.finish();
    result.Errors = withUnixLineEnds(result.Errors);
    if (!request.OnLine) result.Output = withUnixLineEnds(result.Output);
    child.wait(terminated, result);
    return result;
}

} // namespace korvath
