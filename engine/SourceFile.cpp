/*
 * Opens a regular file for sequential reading, notes its size once at opening and hands out its
 * bytes through plain reads. Anything else, such as a directory or a pipe, is refused with a
 * reason, and system errors become exceptions that carry the path.
 */
#include "SourceFile.h"

#include "FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvath {

SourceFile::SourceFile(std::string path) : Path(std::move(path)) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer for ever.
    Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0) throw FileError(FileError::Action::Open, Path, FileError::reasonFor(errno));
    struct stat info {};
    // Only a regular file has the size that the pass runs to.
    if (::fstat(Fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        // info starts zeroed, so a mode of 0 means that fstat itself failed; only then does the
        // saved errno apply.
        const std::string reason = S_ISDIR(info.st_mode)    ? FileError::reasonFor(EISDIR)
                                   : info.st_mode != 0 ? std::string("Not a regular file")
                                                           : FileError::reasonFor(error);
        ::close(Fd);
        Fd = -1;
        throw FileError(FileError::Action::Open, Path, reason);
    }
    ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
    Size = static_cast<std::uint64_t>(info.st_size);
    ::posix_fadvise(Fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

SourceFile::~SourceFile() {
    if (Fd >= 0) ::close(Fd);
}

std::size_t SourceFile::read(std::uint8_t* buffer, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(Fd, buffer, n);
        // A short read is returned as it is, so a caller that needs a full block has to call
        // again.
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw FileError(FileError::Action::Read, Path, FileError::reasonFor(errno));
    }
}

} // namespace korvath
