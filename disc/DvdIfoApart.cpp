// readIfoTablesApart (DvdIfoTables.h) on POSIX systems: a forked child reads the IFO files and
// writes their tables as JSON into a pipe; the parent gives up after a minute without a byte.

#include "DvdIfoTables.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace korvath::disc {

namespace {

constexpr int WaitMs = 60'000;

void writeAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// The child: the tables, or {"error": why}; it never returns.
[[noreturn]] void readInChild(const DvdFolder& folder, int fd) {
    // What the C library says as libdvdread aborts ("double free detected") stays out of the
    // parent's output; the parent's error says what happened.
    if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, STDERR_FILENO);
    std::string text;
    try {
        text = ifoTablesJson(readIfoTables(folder)).dump();
    } catch (const std::exception& error) {
        text = nlohmann::json{{"error", error.what()}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    writeAll(fd, text);
    ::_exit(0); // no atexit handlers, no flushing of the parent's buffers
}

std::string readUntilEnd(int fd, pid_t child, const std::string& where) {
    std::string text;
    char buffer[65536];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, WaitMs);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) {
            ::kill(child, SIGKILL);
            throw std::runtime_error("libdvdread took longer than a minute over the IFO files in " + where);
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

DvdIfoTables readIfoTablesApart(const DvdFolder& folder) {
    const std::string videoManager = "\"" + folder.videoTs() + "VIDEO_TS.IFO\"";
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error(std::string("cannot make a pipe for libdvdread: ") + std::strerror(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        throw std::runtime_error(std::string("cannot start the process that reads the IFO files: ") + std::strerror(error));
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        readInChild(folder, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    std::string text;
    std::string failure;
    try {
        text = readUntilEnd(pipeEnds[0], child, "\"" + folder.videoTs() + "\"");
    } catch (const std::runtime_error& error) {
        failure = error.what();
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!failure.empty()) throw std::runtime_error(failure);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
        const std::string how = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "exit status " + std::to_string(WEXITSTATUS(status));
        throw std::runtime_error("libdvdread failed reading the IFO files in \"" + folder.videoTs() + "\" (" + how +
                                 "): one of them is damaged");
    }
    try {
        const nlohmann::json json = nlohmann::json::parse(text);
        if (json.contains("error")) throw std::runtime_error(json.at("error").get<std::string>());
        return ifoTablesFromJson(json);
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error("the tables read from " + videoManager + " came back garbled: " + error.what());
    }
}

} // namespace korvath::disc
