#include "NativeFile.h"

#include "FileError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#ifdef __linux__
#include <linux/falloc.h>
#endif
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

namespace korvath {

namespace {

constexpr std::size_t MaxPieces = 1024; // IOV_MAX on Linux

int fdOf(std::intptr_t handle) {
    return static_cast<int>(handle);
}

// Callers pass errno as an argument, so it is read before anything here can change it.
[[noreturn]] void fail(FileError::Action action, const std::string& path, int error) {
    throw FileError(action, path, FileError::reasonFor(error));
}

// The lock that keeps a second writer from the file while this one holds it.
void lockForOneWriter(int fd, const std::string& path) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    const int error = errno;
    throw FileError(FileError::Action::Create, path,
                    error == EWOULDBLOCK ? "already in use by another writer" : FileError::reasonFor(error));
}

} // namespace

NativeFile NativeFile::openForReading(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) fail(FileError::Action::Open, path, errno);
    NativeFile file(path, fd, 0);
    struct stat info {};
    // Only a regular file has the size that a pass runs to.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // Saved first, because building the exception may change errno. The mode starts as zero
        // and stays so when fstat fails, which is how the choice below tells a failed call from a
        // file of the wrong kind.
        const int error = errno;
        throw FileError(FileError::Action::Open, path,
                        S_ISDIR(info.st_mode)  ? FileError::reasonFor(EISDIR)
                        : info.st_mode != 0 ? std::string("Not a regular file")
                                            : FileError::reasonFor(error));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.Size = static_cast<std::uint64_t>(info.st_size);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return file;
}

// Created, never opened: a regular file of the name is removed first (after its lock was
// tested, so a file another writer holds stays as it is) and the new one is made with O_EXCL and
// O_NOFOLLOW, so a link put there meanwhile makes the create fail instead of being followed. A
// symbolic link or anything else that is not a regular file is refused, never followed.
NativeFile NativeFile::createForWriting(const std::string& path) {
    const int existing = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (existing >= 0) {
        const NativeFile held(path, existing, 0);
        struct stat info {};
        if (::fstat(existing, &info) != 0) fail(FileError::Action::Create, path, errno);
        if (S_ISDIR(info.st_mode)) fail(FileError::Action::Create, path, EISDIR);
        if (!S_ISREG(info.st_mode)) throw FileError(FileError::Action::Create, path, "Not a regular file");
        lockForOneWriter(existing, path);
        if (::unlink(path.c_str()) != 0) fail(FileError::Action::Create, path, errno);
    } else if (errno != ENOENT) {
        // A link (ELOOP, or a link to a folder), or a name that cannot be opened for reading:
        // the create below tests the permission.
        requireReplaceable(path);
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST) requireReplaceable(path); // a link put there since the look names itself
        fail(FileError::Action::Create, path, error);
    }
    NativeFile file(path, fd, 0);
    lockForOneWriter(fd, path);
    return file;
}

bool NativeFile::reserveSpace(std::uint64_t bytes) noexcept {
#ifdef __linux__
    if (!isOpen() || bytes == 0) return false;
    Room = std::max(Room, bytes); // also for a refusal: ext4 may keep what it allocated before it ran out
    if (::fallocate(fdOf(Handle), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0) return true;
    releaseUnusedRoom();
    return false;
#else
    (void)bytes;
    return false;
#endif
}

// Blocks allocated with FALLOC_FL_KEEP_SIZE past the end stay with the file until it is
// truncated (ext4 keeps them after the close): a truncation to its own size frees them.
void NativeFile::releaseUnusedRoom() noexcept {
    const std::uint64_t room = std::exchange(Room, 0);
    struct stat info {};
    if (room == 0 || ::fstat(fdOf(Handle), &info) != 0 || static_cast<std::uint64_t>(info.st_size) >= room) return;
    (void)::ftruncate(fdOf(Handle), info.st_size);
}

void NativeFile::closeQuietly(std::intptr_t handle) noexcept { ::close(fdOf(handle)); }

std::size_t NativeFile::read(std::uint8_t* buffer, std::size_t n) {
    if (!isOpen()) fail(FileError::Action::Read, Path, EBADF);
    // Only an interrupted call goes round again; a short count is returned as it is, so the caller
    // must not take it for the end.
    for (;;) {
        const ssize_t got = ::read(fdOf(Handle), buffer, n);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) fail(FileError::Action::Read, Path, errno);
    }
}

void NativeFile::seek(std::uint64_t offset) {
    if (!isOpen()) fail(FileError::Action::Read, Path, EBADF);
    if (::lseek(fdOf(Handle), static_cast<off_t>(offset), SEEK_SET) < 0) fail(FileError::Action::Read, Path, errno);
}

void NativeFile::write(std::span<const WritePiece> pieces) {
    if (!isOpen()) fail(FileError::Action::Write, Path, EBADF);
    iovec vector[MaxPieces];
    while (!pieces.empty()) {
        // A longer run goes out in batches: 2500 pieces take 1024, 1024 and then 452.
        const std::size_t count = std::min(pieces.size(), MaxPieces);
        // iovec has no const form; writev only reads through the pointer.
        for (std::size_t i = 0; i < count; ++i) vector[i] = {const_cast<std::uint8_t*>(pieces[i].Data), pieces[i].Size};
        pieces = pieces.subspan(count);
        // A short write leaves the rest of the vector for the next call.
        for (std::size_t first = 0; first < count;) {
            const ssize_t written = ::writev(fdOf(Handle), vector + first, static_cast<int>(count - first));
            if (written < 0) {
                if (errno == EINTR) continue;
                fail(FileError::Action::Write, Path, errno);
            }
            // Without this, a call that makes no progress would be repeated for ever.
            if (written == 0) fail(FileError::Action::Write, Path, ENOSPC);
            Appended += static_cast<std::uint64_t>(written);
            // With pieces of 4, 10 and 6 bytes and 9 written, the first is used up and 5 bytes
            // remain; the second then starts 5 bytes further on with 5 left, and the next call
            // begins there.
            auto left = static_cast<std::size_t>(written);
            while (first < count && left >= vector[first].iov_len) left -= vector[first++].iov_len;
            if (left > 0) {
                vector[first].iov_base = static_cast<std::uint8_t*>(vector[first].iov_base) + left;
                vector[first].iov_len -= left;
            }
        }
    }
}

// Appended is not changed here, so it keeps counting only what write() has added.
void NativeFile::writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t n) {
    if (!isOpen()) fail(FileError::Action::Write, Path, EBADF);
    while (n > 0) {
        const ssize_t written = ::pwrite(fdOf(Handle), data, n, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(FileError::Action::Write, Path, errno);
        }
        if (written == 0) fail(FileError::Action::Write, Path, ENOSPC);
        data += written;
        n -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
}

void NativeFile::close() {
    if (!isOpen()) return;
    releaseUnusedRoom();
    const int fd = fdOf(std::exchange(Handle, Closed));
    if (::close(fd) != 0) fail(FileError::Action::Write, Path, errno);
}

// rename(2) never follows a link at either name, but it would put the file in a link's place:
// both names are looked at with lstat right before, and only a regular file replaces a regular
// file (or no file). A link put there after the look is replaced, not followed. Not
// renameat2(RENAME_NOREPLACE) after removing the old file: there would be a moment without a
// file of that name, and an error then would lose the earlier one.
void requireReplaceable(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return;
    if (S_ISLNK(info.st_mode)) throw FileError(FileError::Action::Create, path, SymbolicLinkRefused);
    if (S_ISDIR(info.st_mode)) fail(FileError::Action::Create, path, EISDIR);
    throw FileError(FileError::Action::Create, path, "Not a regular file");
}

void replaceFile(const std::string& from, const std::string& to) {
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0) fail(FileError::Action::Rename, from, errno);
    if (!S_ISREG(info.st_mode))
        throw FileError(FileError::Action::Rename, from, S_ISLNK(info.st_mode) ? SymbolicLinkRefused : "Not a regular file");
    if (::lstat(to.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        throw FileError(FileError::Action::Rename, from,
                        "\"" + to + "\" " + (S_ISLNK(info.st_mode) ? SymbolicLinkRefused : "is not a regular file"));
    if (::rename(from.c_str(), to.c_str()) != 0) fail(FileError::Action::Rename, from, errno);
}

// stat follows symbolic links: a link to nothing counts as absent, and a device counts as
// existing.
bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::optional<FileIdentity> NativeFile::identity() const {
    struct stat info {};
    if (!isOpen() || ::fstat(fdOf(Handle), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Hard links and symbolic links to one file give equal identities. A failure of stat for other
// reasons, such as a folder that may not be searched, also gives an empty result.
std::optional<FileIdentity> fileIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

} // namespace korvath
