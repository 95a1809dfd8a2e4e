#pragma once
// Measured child processes: a function run in a forked child, or a program started without a
// shell. Both report the wall time and the child's peak resident memory (ru_maxrss).

#include <functional>
#include <string>
#include <vector>

namespace korvath::bench {

struct ProcessResult {
    double Seconds = 0;     // from the start to the child being reaped
    double CpuSeconds = 0;  // user and system time of the child
    long PeakRssKiB = 0;
    int Status = 0;         // as waitpid gives it
    std::string Output;     // what the forked function returned, or the program's stdout
    std::vector<double> LineTimes; // when each stdout line arrived, seconds after the start
    std::string Errors;     // the program's stderr, when captured

    bool succeeded() const;
    std::string statusText() const; // "exit status 1", "killed by signal 9"
};

// Runs work in a forked child; the text it returns reaches the parent as Output. Flushes stdio
// first so the child duplicates no buffered output.
ProcessResult runInChild(const std::function<std::string()>& work);

// Starts the program argv[0] (looked up in PATH when it has no '/') with posix_spawn. With
// capture, stdout is read line by line and time-stamped and stderr kept; otherwise both go to
// /dev/null. Throws std::runtime_error when the program cannot be started.
ProcessResult runProgram(const std::vector<std::string>& argv, bool capture);

} // namespace korvath::bench
