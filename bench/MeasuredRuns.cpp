#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvath::bench {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Pipe {
    int Read = -1;
    int Write = -1;
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        Read = fds[0];
        Write = fds[1];
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    void closeRead() {
        if (Read >= 0) ::close(Read);
        Read = -1;
    }
    void closeWrite() {
        if (Write >= 0) ::close(Write);
        Write = -1;
    }
};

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

// Appends what is available on fd; false at the end of the stream.
bool readSome(int fd, std::string& into) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
}

void reap(pid_t pid, ProcessResult& result, Clock::time_point start) {
    struct rusage usage {};
    while (::wait4(pid, &result.Status, 0, &usage) < 0) {
        if (errno != EINTR) throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
    }
    result.Seconds = secondsSince(start);
    result.PeakRssKiB = usage.ru_maxrss;
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    result.CpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

bool ProcessResult::succeeded() const {
    return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

std::string ProcessResult::statusText() const {
    if (WIFEXITED(Status)) return "exit status " + std::to_string(WEXITSTATUS(Status));
    if (WIFSIGNALED(Status)) return "killed by signal " + std::to_string(WTERMSIG(Status));
    return "wait status " + std::to_string(Status);
}

ProcessResult runInChild(const std::function<std::string()>& work) {
    std::fflush(nullptr);
    Pipe channel;
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        // The harness stops between runs on an interrupt; the child just stops.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        channel.closeRead();
        int code = 0;
        try {
            writeAll(channel.Write, work());
        } catch (const std::exception& error) {
            writeAll(channel.Write, std::string("error ") + error.what() + "\n");
            code = 1;
        }
        ::_exit(code);
    }
    channel.closeWrite();
    ProcessResult result;
    while (readSome(channel.Read, result.Output)) {
    }
    reap(pid, result, start);
    return result;
}

ProcessResult runProgram(const std::vector<std::string>& argv, bool capture) {
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    Pipe out;
    Pipe err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (capture) {
        posix_spawn_file_actions_adddup2(&actions, out.Write, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err.Write, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::fflush(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int failed = argv[0].find('/') == std::string::npos
                           ? ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ)
                           : ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("Cannot start " + argv[0] + ": " + std::strerror(failed));
    out.closeWrite();
    err.closeWrite();

    ProcessResult result;
    if (capture) {
        pollfd fds[2] = {{out.Read, POLLIN, 0}, {err.Read, POLLIN, 0}};
        std::size_t scanned = 0;
        while (fds[0].fd >= 0 || fds[1].fd >= 0) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (fds[0].revents != 0) {
                if (!readSome(out.Read, result.Output)) fds[0].fd = -1;
                const double now = secondsSince(start);
                for (; scanned < result.Output.size(); ++scanned)
                    if (result.Output[scanned] == '\n') result.LineTimes.push_back(now);
            }
            if (fds[1].revents != 0 && !readSome(err.Read, result.Errors)) fds[1].fd = -1;
        }
    }
    reap(pid, result, start);
    return result;
}

} // namespace korvath::bench
