#pragma once
// Processes by their ids, for the tests of a child's death with its parent: our own id, whether
// one still runs, and an end to one. Header-only: the tests' child programs link nothing.

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fstream>
#include <unistd.h>
#endif

namespace korvath::test {

inline unsigned long currentProcessId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
}

// Not gone, and on Linux not a zombie either (a killed orphan waits for whoever adopted it to
// reap it).
inline bool processRunning(unsigned long pid) {
#ifdef _WIN32
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process) return false;
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return !ended;
#else
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return false;
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
#endif
}

// Ended at once: SIGKILL, or TerminateProcess on Windows.
inline void killProcess(unsigned long pid) {
#ifdef _WIN32
    const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
    if (!process) return;
    TerminateProcess(process, 1);
    CloseHandle(process);
#else
    ::kill(static_cast<pid_t>(pid), SIGKILL);
#endif
}

} // namespace korvath::test
