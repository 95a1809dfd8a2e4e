/*
 * Starts the program with its two outputs on pipes, then loops on poll for at most 100 ms a turn,
 * so that the stop callback is asked even while the program is silent. Standard output passes
 * through a pending buffer that is cut into lines, while standard error gathers in the result. The
 * loop normally ends when both pipes have ended or, after a stop, once the program has been
 * collected; the exit status is decoded last.
 */
#include "ChildProcess.h"

#include "ChildLines.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvath {

namespace {

// How long a stopped program has to end after SIGTERM before it is killed.
constexpr std::chrono::seconds StopGrace{5};

class Pipe {
public:
    Pipe() {
        // Close-on-exec keeps these descriptors out of the program; the copies dup2 makes for its
        // standard streams do not carry the flag.
        if (::pipe2(Ends, O_CLOEXEC) != 0) throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int readEnd() const { return Ends[0]; }
    int writeEnd() const { return Ends[1]; }
    void closeRead() { closeEnd(0); }
    void closeWrite() { closeEnd(1); }

private:
    void closeEnd(int which) {
        if (Ends[which] >= 0) ::close(Ends[which]);
        // The -1 lets the destructor close both ends again after runChild has already closed the
        // write ends.
        Ends[which] = -1;
    }
    int Ends[2] = {-1, -1};
};

} // namespace

ChildResult runChild(const std::vector<std::string>& argv, const std::function<void(const std::string&)>& onLine,
                     const std::function<bool()>& stop) {
    if (argv.empty()) throw std::invalid_argument("runChild: no program given");
    Pipe out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.writeEnd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.writeEnd(), STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == ENOENT) throw std::runtime_error(argv[0] + " was not found");
    if (spawned != 0) throw std::runtime_error("cannot run " + argv[0] + ": " + std::strerror(spawned));
    // Our own write ends must go, or the pipes would never report their end and the loop would
    // keep waiting.
    out.closeWrite();
    err.closeWrite();

    ChildResult result;
    std::string pending;
    bool outOpen = true, errOpen = true;
    int status = 0;
    bool reaped = false, killed = false;
    std::chrono::steady_clock::time_point stoppedAt;
    while (outOpen || errOpen) {
        // poll ignores a negative descriptor, so a pipe that has ended is left out while the other
        // is still served.
        pollfd fds[2] = {{outOpen ? out.readEnd() : -1, POLLIN, 0}, {errOpen ? err.readEnd() : -1, POLLIN, 0}};
        const int ready = ::poll(fds, 2, 100);
        if (ready < 0 && errno != EINTR) break;
        if (!result.Stopped && stop && stop()) {
            ::kill(pid, SIGTERM);
            result.Stopped = true;
            stoppedAt = std::chrono::steady_clock::now();
        }
        if (result.Stopped) {
            // Once stopped, its end is what counts, not its pipes (a program it started may
            // hold them); one that does not end on SIGTERM is killed.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                reaped = true;
                break;
            }
            if (!killed && std::chrono::steady_clock::now() - stoppedAt > StopGrace) {
                ::kill(pid, SIGKILL);
                killed = true;
            }
        }
        // The time ran out or a signal cut the wait short, so there is nothing to read; the stop
        // check above has run either way.
        if (ready <= 0) continue;
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            // A hang-up sets revents too, which leads to the read of 0 bytes that marks the stream
            // as ended.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                (i == 0 ? outOpen : errOpen) = false;
                continue;
            }
            if (i == 0) {
                pending.append(buffer, static_cast<std::size_t>(n));
                takeChildLines(pending, onLine);
            } else {
                result.Errors.append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    // Output that ends without a line break still gives its last line.
    if (!pending.empty() && onLine) onLine(pending);
    // A program already collected in the loop must not be waited for again.
    while (!reaped && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A stopped program that catches SIGTERM and exits with 0 gives 0 here, not -1.
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace korvath
