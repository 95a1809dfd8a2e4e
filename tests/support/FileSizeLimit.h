#pragma once
// A full disk without filling one: a limit on the size of every file this process, and each
// child it starts, writes, for the life of the object. POSIX only.

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

namespace korvath::test {

// What a write past the limit does here: fail with EFBIG ("File too large"), the signal it
// raises ignored; or, with the signal left as it is, kill this process, for a test whose child
// must ignore the signal itself.
enum class PastTheLimit { FailsTheWrite, RaisesTheSignal };

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes, PastTheLimit past = PastTheLimit::FailsTheWrite) {
        if (getrlimit(RLIMIT_FSIZE, &Saved) != 0) throw std::runtime_error("cannot read the file-size limit");
        rlimit limited = Saved;
        limited.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limited) != 0) throw std::runtime_error("cannot set a file-size limit");
        if (past == PastTheLimit::FailsTheWrite) SavedHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Saved);
        if (SavedHandler != SIG_ERR) std::signal(SIGXFSZ, SavedHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit Saved{};
    void (*SavedHandler)(int) = SIG_ERR; // none saved
};

} // namespace korvath::test
