#pragma once
// Runs korvath-cli as a child process in the C locale and collects its exit status and output.
// On Windows the child has the user's locale, and its line ends are read as "\n".

#include "Formatter.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvath::test {

struct CliResult {
    int ExitCode = -1; // -1 when it did not exit normally
    std::string Out;
    std::string Err;
    std::vector<std::string> outLines() const;
    std::vector<std::string> errLines() const;
};

struct Interrupt {
    std::string AfterLinePrefix; // sent once a line starting with this has been read (stdout or stderr)
    int Signal = SIGINT;
    // Instead of the signal (POSIX only): the child is stopped (SIGSTOP), this is done, and the
    // child goes on (SIGCONT).
    std::function<void()> WhileStopped;
    std::filesystem::path AfterFile; // when set, sent once this file exists (looked for ten times a second)
};

// Where the child's stderr goes: a pipe, or a pseudo-terminal in raw mode (no "\r" added), as a
// user at a terminal sees it.
enum class ErrorStream { Pipe, Terminal };

// The durations and decimals of the child's log.
Formatter cliFormatter();

CliResult runCli(const std::vector<std::string>& args, const std::filesystem::path& folder = {},
                 const Interrupt* interrupt = nullptr, ErrorStream errorStream = ErrorStream::Pipe);

} // namespace korvath::test
