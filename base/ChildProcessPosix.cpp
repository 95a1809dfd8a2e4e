#include "ChildProcess.h"

#include "ChildLines.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

extern char** environ;

namespace korvath {

namespace {

using Clock = std::chrono::steady_clock;

// How often `Stop` is asked while nothing arrives.
constexpr int AskEveryMs = 100;

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : Value(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept {
        reset();
        Value = other.Value;
        other.Value = -1;
        return *this;
    }
    int get() const { return Value; }
    void reset() {
        if (Value >= 0) ::close(Value);
        Value = -1;
    }

private:
    int Value = -1;
};

[[noreturn]] void cannotRun(const std::string& program, const std::string& reason) {
    throw std::runtime_error("cannot run " + program + ": " + reason);
}

struct Pipe {
    Fd Read, Write;
    explicit Pipe(const std::string& program) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) cannotRun(program, std::string("cannot make a pipe: ") + std::strerror(errno));
        Read = Fd(ends[0]);
        Write = Fd(ends[1]);
    }
};

// A pseudo-terminal in raw mode (no "\r" added): its reading end is ours, the terminal the child's.
struct Terminal {
    Fd Read, Write;
    explicit Terminal(const std::string& program) {
        Read = Fd(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (Read.get() < 0 || ::grantpt(Read.get()) != 0 || ::unlockpt(Read.get()) != 0) cannotRun(program, "no pseudo-terminal");
        Write = Fd(::open(::ptsname(Read.get()), O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (Write.get() < 0) cannotRun(program, "cannot open the pseudo-terminal");
        termios mode{};
        ::tcgetattr(Write.get(), &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(Write.get(), TCSANOW, &mode);
    }
};

bool isProgram(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The file to start for argv[0], found before the fork (the child then does nothing but set up
// its files and exec). A bare name is looked for in the folders of the PATH only, in order; an
// empty entry is no folder (some searches read it as the current one).
std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/bin:/usr/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (!folder.empty() && isProgram(folder + "/" + name)) return folder + "/" + name;
    }
    throw std::runtime_error(name + " was not found");
}

std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (const std::string& text : texts) out.push_back(const_cast<char*>(text.c_str()));
    out.push_back(nullptr);
    return out;
}

// What the child reports through the exec pipe when it cannot start the program.
struct StartFailure {
    int Step; // 0: the program, 1: its folder, 2: its standard files, 3: its death with ours
    int Error;
};

[[noreturn]] void failStart(int report, int step, int error) {
    const StartFailure failure{step, error};
    [[maybe_unused]] const ssize_t written = ::write(report, &failure, sizeof failure);
    ::_exit(127);
}

// In the child, between fork and exec: only calls that are safe after a fork.
[[noreturn]] void startChild(pid_t parent, int input, int output, int errors, const char* folder, const char* file,
                             char* const* argv, char* const* env, int report) {
    const auto fail = [report](int step, int error) { failStart(report, step, error); };
#ifdef __linux__
    // Killed when we end, whatever ends us. Had we ended before this, the child belongs to
    // another process already and must not go on.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail(3, errno);
    if (::getppid() != parent) ::_exit(127);
#else
    (void)parent;
#endif
    const int targets[3] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
    const int sources[3] = {input, output, errors};
    for (int i = 0; i < 3; ++i) {
        // A file already in place keeps its close-on-exec flag unless it is cleared.
        const int done = sources[i] == targets[i] ? ::fcntl(targets[i], F_SETFD, 0) : ::dup2(sources[i], targets[i]);
        if (done < 0) fail(2, errno);
    }
    if (folder && ::chdir(folder) != 0) fail(1, errno);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(file, argv, env);
    failStart(report, 0, errno);
}

double secondsOf(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// The child's standard output and error as they arrive, and their ends.
class ChildReader {
public:
    ChildReader(const ChildRequest& request, ChildResult& result, int output, int errors)
        : Request(request), Result(result), Lines(request.OnLine), Fds{{output, POLLIN, 0}, {errors, POLLIN, 0}} {
        for (const pollfd& fd : Fds) ::fcntl(fd.fd, F_SETFL, ::fcntl(fd.fd, F_GETFL) | O_NONBLOCK);
    }
    bool open() const { return Fds[0].fd >= 0 || Fds[1].fd >= 0; }
    // Waits up to `ms` for something to read and reads it.
    void wait(int ms) {
        if (::poll(Fds, 2, ms) <= 0) return; // an interrupt (EINTR) or nothing yet
        for (int i = 0; i < 2; ++i)
            if (Fds[i].fd >= 0 && Fds[i].revents != 0) readFrom(i);
    }
    // What is there without waiting, once the child has ended: a program it started may hold
    // the pipes open (and may write on: a few reads at most).
    void drain() {
        for (int i = 0; i < 2; ++i)
            for (int reads = 0; reads < 64 && Fds[i].fd >= 0 && readFrom(i); ++reads) {
            }
    }
    void finish() {
        if (Request.OnLine) Lines.finish();
    }

private:
    // False when nothing more is waiting.
    bool readFrom(int i) {
        char buffer[1 << 16];
        const ssize_t n = ::read(Fds[i].fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return errno == EINTR;
        if (n <= 0) { // its end (a terminal says EIO once the child has closed it)
            Fds[i].fd = -1;
            return false;
        }
        const std::string_view piece(buffer, static_cast<std::size_t>(n));
        if (Request.OnPiece) Request.OnPiece(i == 1, piece);
        if (i == 1)
            Result.Errors.append(piece);
        else if (Request.OnLine)
            Lines.take(piece);
        else
            Result.Output.append(piece);
        return true;
    }

    const ChildRequest& Request;
    ChildResult& Result;
    ChildLines Lines;
    pollfd Fds[2];
};

// A started child: waited for however we leave (killed first when a callback throws).
class RunningChild {
public:
    RunningChild(pid_t pid, Clock::time_point started) : Pid(pid), Started(started) {}
    ~RunningChild() {
        if (Reaped) return;
        ::kill(Pid, SIGKILL);
        int status = 0;
        while (::waitpid(Pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;
    void signal(int number) const { ::kill(Pid, number); }
    // True once it has ended and its end is in `result`.
    bool reap(ChildResult& result, bool wait) {
        int status = 0;
        struct rusage usage {};
        pid_t got;
        while ((got = ::wait4(Pid, &status, wait ? 0 : WNOHANG, &usage)) < 0 && errno == EINTR) {
        }
        if (got == 0) return false;
        Reaped = true;
        if (got != Pid) return true; // reaped by someone else (SIGCHLD ignored): its end is unknown
        result.Seconds = std::chrono::duration<double>(Clock::now() - Started).count();
        result.CpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
        result.PeakMemoryKiB = usage.ru_maxrss;
        if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.Signal = WTERMSIG(status);
        return true;
    }

private:
    pid_t Pid;
    Clock::time_point Started;
    bool Reaped = false;
};

} // namespace

ChildResult runChild(const ChildRequest& request) {
    if (request.Argv.empty()) throw std::invalid_argument("runChild: no program given");
    const std::string& program = request.Argv[0];
    const std::string file = findProgram(program);
    const std::vector<char*> argv = pointers(request.Argv);
    std::vector<std::string> inherited;
    if (!request.Environment)
        for (char** entry = environ; *entry; ++entry) inherited.emplace_back(*entry);
    const std::vector<char*> env = pointers(request.Environment ? *request.Environment : inherited);
    const std::string folder = request.Folder.string();

    const Fd input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (input.get() < 0) cannotRun(program, std::string("cannot open /dev/null: ") + std::strerror(errno));
    Pipe out(program), report(program);
    std::optional<Pipe> errPipe;
    std::optional<Terminal> errTerminal;
    if (request.ErrorsToTerminal)
        errTerminal.emplace(program);
    else
        errPipe.emplace(program);
    Fd& errRead = errTerminal ? errTerminal->Read : errPipe->Read;
    Fd& errWrite = errTerminal ? errTerminal->Write : errPipe->Write;

    const pid_t parent = ::getpid();
    const auto started = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) cannotRun(program, std::strerror(errno));
    if (pid == 0)
        startChild(parent, input.get(), out.Write.get(), errWrite.get(), folder.empty() ? nullptr : folder.c_str(), file.c_str(),
                   argv.data(), env.data(), report.Write.get());
    RunningChild child(pid, started);
    out.Write.reset();
    errWrite.reset();
    report.Write.reset();

    StartFailure failure{};
    ssize_t got;
    while ((got = ::read(report.Read.get(), &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof failure)) {
        ChildResult ignored;
        child.reap(ignored, true);
        if (failure.Step == 0 && failure.Error == ENOENT) throw std::runtime_error(program + " was not found");
        const std::string steps[] = {"", "cannot enter \"" + folder + "\": ", "cannot set up its standard files: ",
                                     "cannot tie its end to ours: "};
        cannotRun(program, steps[failure.Step] + std::strerror(failure.Error));
    }

    ChildResult result;
    ChildReader reader(request, result, out.Read.get(), errRead.get());
    Clock::time_point stoppedAt;
    bool killed = false, reaped = false;
    while (reader.open() || (result.Stopped && !reaped)) {
        reader.wait(AskEveryMs);
        if (!result.Stopped && request.Stop && request.Stop()) {
            child.signal(request.StopSignal);
            result.Stopped = true;
            stoppedAt = Clock::now();
        }
        if (!result.Stopped) continue;
        // Once stopped, its end is what counts, not its pipes (a program it started may hold
        // them); one that does not end within the grace is killed.
        if (child.reap(result, false)) {
            reaped = true;
            reader.drain();
            break;
        }
        if (!killed && Clock::now() - stoppedAt >= request.StopGrace) {
            child.signal(SIGKILL);
            killed = true;
        }
    }
    reader.finish();
    if (!reaped) child.reap(result, true);
    result.Interrupted = !result.Stopped && (result.Signal == SIGINT || result.Signal == SIGTERM);
    return result;
}

} // namespace korvath
