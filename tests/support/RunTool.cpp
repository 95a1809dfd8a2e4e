#include "RunTool.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvath::test {

namespace {

// An unlinked temporary file: the child writes into it, the parent reads it back.
class CaptureFile {
public:
    CaptureFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvath-tool-XXXXXX").string();
        Fd = mkstemp(pattern.data());
        if (Fd < 0) throw std::runtime_error(std::string("cannot create a capture file: ") + std::strerror(errno));
        unlink(pattern.c_str());
    }
    ~CaptureFile() { close(Fd); }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    int fd() const { return Fd; }
    std::string text() const {
        std::string out;
        char buffer[65536];
        for (off_t at = 0;;) {
            const ssize_t n = pread(Fd, buffer, sizeof buffer, at);
            if (n <= 0) break;
            out.append(buffer, static_cast<std::size_t>(n));
            at += n;
        }
        return out;
    }

private:
    int Fd = -1;
};

} // namespace

ToolRun runTool(const std::vector<std::string>& argv) {
    if (argv.empty()) throw std::invalid_argument("runTool: no program given");
    CaptureFile out;
    CaptureFile err;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.fd(), STDERR_FILENO);

    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot run " + argv[0] + ": " + std::strerror(spawned) +
                                 (spawned == ENOENT ? " (is it installed and on the PATH?)" : ""));

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waiting for " + argv[0] + " failed: " + std::strerror(errno));
    }
    ToolRun run;
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Output = out.text();
    run.Errors = err.text();
    return run;
}

bool toolAvailable(const std::string& name, const std::string& versionOption) {
    try {
        return runTool({name, versionOption}).ok();
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace korvath::test
