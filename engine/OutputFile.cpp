/*
 * Gathers output for one locked file as a list of pieces in file order, some lying in its own
 * buffer and some still in the caller's memory, and writes them with as few system calls as it
 * can. Copied and held writes both append to that list; a flush writes it out and empties it. A
 * caller that lends bytes must have them released before it changes them. The output set at the
 * end maps a stream group and slot to the sink that takes its bytes.
 */
#include "OutputFile.h"

#include "FileError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace korvath {

namespace {

constexpr std::size_t MaxPieces = 1024;          // IOV_MAX on Linux
constexpr std::size_t CopyHeldBelow = 64 * 1024; // smaller held stretches are cheaper copied

} // namespace


OutputFile::OutputFile(std::string path, std::size_t bufferSize)
    : Path(std::move(path)), Buffer(new std::uint8_t[bufferSize]), Capacity(bufferSize) {
    // write() and writeHeld() flush once the list holds this many pieces, so one writev call can
    // take the whole list.
    Pending.reserve(MaxPieces);
    // Not O_TRUNC: a file that another writer holds must not be emptied before its lock is tested.
    Fd = ::open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (Fd < 0) throw FileError(FileError::Action::Create, Path, FileError::reasonFor(errno));
    // LOCK_NB makes a second writer fail at once instead of waiting for the first to finish.
    if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved because close() may change it. The descriptor is closed by hand, since
        // the destructor does not run when a constructor throws.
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

// Bytes that start exactly where the last piece ends just lengthen it, so consecutive small writes
// into the buffer, or neighbouring held chunks, use up one entry of the list.
void OutputFile::append(const std::uint8_t* data, std::size_t n) {
    if (!Pending.empty()) {
        iovec& last = Pending.back();
        if (static_cast<const std::uint8_t*>(last.iov_base) + last.iov_len == data) {
            last.iov_len += n;
            return;
        }
    }
    Pending.push_back({const_cast<std::uint8_t*>(data), n});
}

void OutputFile::write(const std::uint8_t* data, std::size_t n) {
    if (Used + n > Capacity || Pending.size() == MaxPieces) {
        flush();
        // A stretch that the empty buffer could not hold with room to spare goes straight to the
        // file. The flush above must come first, or these bytes would overtake the earlier ones.
        if (n >= Capacity) {
            writeThrough(data, n);
            return;
        }
    }
    std::memcpy(Buffer.get() + Used, data, n);
    append(Buffer.get() + Used, n);
    Used += n;
}

// Only the pointer is kept, so the caller's bytes must stay in place and unchanged until release()
// or a flush.
void OutputFile::writeHeld(const std::uint8_t* data, std::size_t n) {
    if (Pending.size() == MaxPieces) flush();
    append(data, n);
    HeldBytes += n;
}

// A stream that gets little of the file is copied into the buffer, so it is written in large
// pieces; one that gets much is written straight from the caller's bytes.
void OutputFile::release() {
    if (HeldBytes == 0) return;
    // The second test guarantees that the copies below fit into what is left of the buffer.
    // Otherwise a flush lets go of the held bytes by writing them.
    if (HeldBytes >= CopyHeldBelow || HeldBytes > Capacity - Used) {
        flush();
        return;
    }
    const std::uint8_t* const buffer = Buffer.get();
    for (iovec& piece : Pending) {
        const auto* base = static_cast<const std::uint8_t*>(piece.iov_base);
        // Pieces already in the buffer stay as they are. The copies may lie after later bytes in
        // the buffer, which does no harm: file order follows the list, not the addresses.
        if (base >= buffer && base < buffer + Capacity) continue;
        std::memcpy(Buffer.get() + Used, base, piece.iov_len);
        piece.iov_base = Buffer.get() + Used;
        Used += piece.iov_len;
    }
    HeldBytes = 0;
}

void OutputFile::flush() {
    if (Pending.empty()) return;
    // A failed flush is reported once; the bytes are lost with the error.
    std::vector<iovec> pieces;
    // The list and counters are emptied before anything can throw, so a later flush or the
    // destructor does not write the same pieces again. The buffer's bytes stay intact, as nothing
    // is copied in until this call ends.
    pieces.swap(Pending);
    Pending.reserve(pieces.capacity());
    Used = 0;
    HeldBytes = 0;
    if (Fd < 0) throw FileError(FileError::Action::Write, Path, FileError::reasonFor(EBADF));
    std::size_t first = 0;
    while (first < pieces.size()) {
        const ssize_t written = ::writev(Fd, pieces.data() + first, static_cast<int>(pieces.size() - first));
        if (written < 0) {
            if (errno == EINTR) continue;
            throw FileError(FileError::Action::Write, Path, FileError::reasonFor(errno));
        }
        // A result of 0 means no progress; it is raised as a full disk, since trying again might
        // never end.
        if (written == 0) throw FileError(FileError::Action::Write, Path, FileError::reasonFor(ENOSPC));
        Written += static_cast<std::uint64_t>(written);
        auto left = static_cast<std::size_t>(written);
        while (first < pieces.size() && left >= pieces[first].iov_len) left -= pieces[first++].iov_len;
        // After a partial write the loop resumes inside a piece: with pieces of 100 and 50 bytes
        // and 120 written, the first is passed and the second goes on at byte 20 with 30 left.
        if (left > 0) {
            pieces[first].iov_base = static_cast<std::uint8_t*>(pieces[first].iov_base) + left;
            pieces[first].iov_len -= left;
        }
    }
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
        Written += static_cast<std::uint64_t>(written);
        data += written;
        n -= static_cast<std::size_t>(written);
    }
}

// pwrite leaves the file position alone, so appending carries on where it was, and Written does
// not count these bytes. Pending pieces are not flushed first: a patch to bytes still waiting
// there would be overwritten by the next flush.
void OutputFile::writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t n) {
    if (Fd < 0) throw FileError(FileError::Action::Write, Path, FileError::reasonFor(EBADF));
    while (n > 0) {
        const ssize_t written = ::pwrite(Fd, data, n, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            throw FileError(FileError::Action::Write, Path, FileError::reasonFor(errno));
        }
        if (written == 0) throw FileError(FileError::Action::Write, Path, FileError::reasonFor(ENOSPC));
        data += written;
        offset += static_cast<std::uint64_t>(written);
        n -= static_cast<std::size_t>(written);
    }
}

// Unlike the destructor this reports errors, including one from the final flush. Fd is -1
// afterwards on every path, so a second call does nothing and the destructor does not close the
// descriptor again.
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

ByteSink* const* OutputSet::slots(StreamGroup group) const {
    static_assert(std::extent_v<decltype(VideoOut)> == groupInfo(StreamGroup::Video).Outputs &&
                  std::extent_v<decltype(AudioOut)> == groupInfo(StreamGroup::Audio).Outputs &&
                  std::extent_v<decltype(SubOut)> == groupInfo(StreamGroup::Subpicture).Outputs);
    // Indexed by the numeric value of the group, so the order here must match the enumerators.
    ByteSink* const* const all[] = {VideoOut, AudioOut, SubOut};
    return all[static_cast<int>(group)];
}

// A slot out of range gives nullptr here and is ignored by set(), so callers need no range check
// of their own.
ByteSink* OutputSet::of(StreamGroup group, int slot) const {
    return slot >= 0 && slot < groupInfo(group).Outputs ? slots(group)[slot] : nullptr;
}

void OutputSet::set(StreamGroup group, int slot, ByteSink* out) {
    if (slot >= 0 && slot < groupInfo(group).Outputs) const_cast<ByteSink**>(slots(group))[slot] = out;
}

} // namespace korvath
