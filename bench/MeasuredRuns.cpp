/*
 * Runs work in a separate process and measures it from outside. runInChild forks and calls a
 * function in the child, whose returned text comes back through a pipe; runProgram starts another
 * program through runChild and can record when each output line arrived.
 */
#include "MeasuredRuns.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvath::bench {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A pipe may take only part of the text at a time, hence the loop. Interrupted writes are retried;
// another failure ends it silently and the reader gets a shorter text.
void writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, data, left);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;
        data += done;
        left -= static_cast<std::size_t>(done);
    }
}

double secondsOf(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

} // namespace

ProcessResult runInChild(const std::function<std::string()>& work) {
    // Text still in stdio buffers would be copied into the child by fork and could be printed
    // twice.
    std::fflush(nullptr);
    int channel[2];
    // With O_CLOEXEC, a program executed by the child does not hold the write end open and delay
    // the reader's end of file.
    if (::pipe2(channel, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        // The harness stops between runs on an interrupt; the child just stops.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        ::close(channel[0]);
        int code = 0;
        try {
            writeAll(channel[1], work());
        } catch (const std::exception& error) {
            // Written in the form decode understands, so the failure shows up as the report's
            // Error.
            writeAll(channel[1], std::string("error ") + error.what() + "\n");
            code = 1;
        }
        ::_exit(code);
    }
    ::close(channel[1]);
    ProcessResult result;
    char buffer[65536];
    // Reads to end of file before waiting: a child with more output than the pipe holds would
    // block in write and never exit if the parent waited first.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        result.Output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    struct rusage usage {};
    // wait4 returns the resource usage of this one child along with its status.
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
    result.Seconds = secondsSince(start);
    result.CpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    // Linux gives ru_maxrss in KiB.
    result.PeakMemoryKiB = usage.ru_maxrss;
    if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.Signal = WTERMSIG(status);
    return result;
}

ProcessResult runProgram(const std::vector<std::string>& argv, bool capture) {
    std::fflush(nullptr);
    std::string output;
    std::vector<double> times;
    ChildRequest request;
    request.Argv = argv;
    const auto start = Clock::now();
    // Without capture the lines are discarded, and Output and LineTimes stay empty.
    request.OnLine = [&](const std::string& line) {
        if (!capture) return;
        output += line + "\n";
        times.push_back(secondsSince(start));
    };
    ProcessResult result;
    // Fills only the inherited part; the collected text and times are moved in afterwards.
    static_cast<ChildResult&>(result) = runChild(request);
    result.Output = std::move(output);
    result.LineTimes = std::move(times);
    return result;
}

} // namespace korvath::bench
