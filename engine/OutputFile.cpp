#include "OutputFile.h"

#include "FileError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvath {

OutputFile::OutputFile(std::string path, std::size_t bufferSize)
    : Path(std::move(path)), Buffer(new std::uint8_t[bufferSize]), Capacity(bufferSize) {
    // Not O_TRUNC: a file that another writer holds must not be emptied before its lock is tested.
    Fd = ::open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (Fd < 0) throw FileError(FileError::Action::Create, Path, FileError::reasonFor(errno));
    if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(Fd);
        Fd = -1;
        throw FileError(FileError::Action::Create, Path,
                        error == EWOULDBLOCK ? "already in use by another writer" : FileError::reasonFor(error));
    }
    // Only a file that holds something is emptied: on some file systems a truncated file is
    // flushed to disk when it is closed, which costs as much as the writing itself.
    struct stat info {};
    if (::fstat(Fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && ::ftruncate(Fd, 0) != 0) {
        const int error = errno;
        ::close(Fd);
        Fd = -1;
        throw FileError(FileError::Action::Create, Path, FileError::reasonFor(error));
    }
}

OutputFile::~OutputFile() {
    if (Fd >= 0) {
        try {
            flush();
        } catch (const FileError&) {
            // Already failing: the caller learns of errors through close().
        }
        ::close(Fd);
    }
}

void OutputFile::write(const std::uint8_t* data, std::size_t n) {
    if (Used + n > Capacity) {
        flush();
        if (n >= Capacity) {
            writeThrough(data, n);
            return;
        }
    }
    std::memcpy(Buffer.get() + Used, data, n);
    Used += n;
}

void OutputFile::flush() {
    if (Used == 0) return;
    const std::size_t pending = Used;
    Used = 0; // a failed flush is reported once; the bytes are lost with the error
    writeThrough(Buffer.get(), pending);
}

void OutputFile::writeThrough(const std::uint8_t* data, std::size_t n) {
    if (Fd < 0) throw FileError(FileError::Action::Write, Path, FileError::reasonFor(EBADF));
    while (n > 0) {
        const ssize_t written = ::write(Fd, data, n);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw FileError(FileError::Action::Write, Path, FileError::reasonFor(errno));
        }
        if (written == 0) throw FileError(FileError::Action::Write, Path, FileError::reasonFor(ENOSPC));
        data += written;
        n -= static_cast<std::size_t>(written);
    }
}

void OutputFile::close() {
    if (Fd < 0) return;
    const int fd = Fd;
    try {
        flush();
    } catch (...) {
        ::close(fd);
        Fd = -1;
        throw;
    }
    Fd = -1;
    if (::close(fd) != 0) throw FileError(FileError::Action::Write, Path, FileError::reasonFor(errno));
}

} // namespace korvath
