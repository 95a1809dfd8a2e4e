#pragma once
// Measured child processes: a function run in a forked child, or a program started through the
// program's own runner (base/ChildProcess.h). Both report the wall time, the CPU time and the
// child's peak resident memory.

#include "ChildProcess.h"

#include <functional>
#include <string>
#include <vector>

namespace korvath::bench {

struct ProcessResult : ChildResult {
    // Output holds what the forked function returned, or the program's stdout.
    std::vector<double> LineTimes; // when each stdout line arrived, seconds after the start

    bool succeeded() const { return ExitCode == 0; }
    std::string statusText() const { return childEndText(*this); } // "exit status 1", "killed by SIGKILL"
};

// Runs work in a forked child; the text it returns reaches the parent as Output. Flushes stdio
// first so the child duplicates no buffered output.
ProcessResult runInChild(const std::function<std::string()>& work);

// Starts the program argv[0] (looked up in PATH when it has no '/'). With capture, stdout is
// kept, each line time-stamped; stderr is kept either way. Throws std::runtime_error when the
// program cannot be started.
ProcessResult runProgram(const std::vector<std::string>& argv, bool capture);

} // namespace korvath::bench
