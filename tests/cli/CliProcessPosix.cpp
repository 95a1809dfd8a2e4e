/*
 * Starts korvath-cli with posix_spawn, reads its stdout and stderr in one poll loop until both
 * have ended, then collects its exit status. Reading both together keeps the child from blocking
 * on a full pipe. The parent closes its copies of the writing ends right after the spawn, since
 * the streams would otherwise never end. An interrupt is acted on inside the loop, at most once,
 * when its cue appears in the text gathered so far.
 */
#include "CliProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace korvath::test {

namespace {

// Drops the LC_ and LANG variables, LANGUAGE among them, and sets LC_ALL=C, so the child's times
// and decimals match cliFormatter() whatever the user's locale.
std::vector<std::string> cLocaleEnvironment() {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry)
        if (!std::string_view(*entry).starts_with("LC_") && !std::string_view(*entry).starts_with("LANG"))
            env.emplace_back(*entry);
    env.emplace_back("LC_ALL=C");
    return env;
}

// A pseudo-terminal pair: the reading end for the test, the terminal for the child's stderr.
void openTerminal(int& reader, int& terminal) {
    // O_NOCTTY keeps the terminal from becoming the test's controlling one.
    reader = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (reader < 0 || ::grantpt(reader) != 0 || ::unlockpt(reader) != 0) throw std::runtime_error("no pseudo-terminal");
    terminal = ::open(::ptsname(reader), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) throw std::runtime_error("cannot open the pseudo-terminal");
    termios mode{};
    ::tcgetattr(terminal, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(terminal, TCSANOW, &mode);
}

// The added line break lets the first line match too, and shifts positions so that the result is
// the line's start in the text. With "ab\ncd\n" and "cd" it is 3, the index of "c". The second
// search requires the line to be complete.
bool hasLineStartingWith(const std::string& text, const std::string& prefix) {
    const std::size_t at = ("\n" + text).find("\n" + prefix);
    return at != std::string::npos && text.find('\n', at) != std::string::npos;
}

// The pointers lead into the given strings, which must stay unchanged while in use. The closing
// null ends the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts) out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

Formatter cliFormatter() {
    return Formatter("HH:mm:ss", "."); // the C locale's
}

CliResult runCli(const std::vector<std::string>& args, const std::filesystem::path& folder,
                 const Interrupt* interrupt, ErrorStream errorStream) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (errorStream == ErrorStream::Terminal) {
        openTerminal(err[0], err[1]);
    } else if (::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }

    // The actions run in the child in this order. The copies made by dup2 lose the close-on-exec
    // flag, so only they survive into the program.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    std::vector<std::string> argv{KORVATH_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = cLocaleEnvironment();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, KORVATH_CLI, &actions, nullptr, pointers(argv).data(), pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // posix_spawn returns the error number itself instead of setting errno.
    if (spawned != 0) throw std::runtime_error(std::string("cannot run korvath-cli: ") + std::strerror(spawned));

    CliResult result;
    bool signalled = false;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* targets[2] = {&result.Out, &result.Err};
    for (int open = 2; open > 0;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            // An error counts as the end too: on Linux a pseudo-terminal whose other side has
            // closed fails the read instead of returning 0.
            if (n <= 0) {
                ::close(fds[i].fd);
                // poll() skips negative descriptors, so the other stream can go on alone.
                fds[i].fd = -1;
                --open;
                continue;
            }
            targets[i]->append(buffer, static_cast<std::size_t>(n));
        }
        if (interrupt && !signalled &&
            (hasLineStartingWith(result.Out, interrupt->AfterLinePrefix) ||
             hasLineStartingWith(result.Err, interrupt->AfterLinePrefix))) {
            if (interrupt->WhileStopped) {
                ::kill(pid, SIGSTOP);
                int stopped = 0;
                // Waits until the stop has taken effect, so that the action runs while the child
                // stands still.
                while (::waitpid(pid, &stopped, WUNTRACED) < 0 && errno == EINTR) {}
                interrupt->WhileStopped();
                ::kill(pid, SIGCONT);
            } else {
                ::kill(pid, interrupt->Signal);
            }
            signalled = true;
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A child ended by a signal has no exit code and gives -1.
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace korvath::test
