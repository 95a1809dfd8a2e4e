#pragma once
// The operating system's files, as the core uses them: a source read from start to end, an
// output that one writer holds, a file-exists test and a file's identity. One implementation per
// system (NativeFilePosix.cpp, NativeFileWin32.cpp); every failure leaves as the FileError that
// names the file, with the same kind of reason text on both systems.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace korvath {

// A stretch of bytes to write; a run of them is written in order, as one gathered write where
// the system has one.
struct WritePiece {
    const std::uint8_t* Data;
    std::size_t Size;
};

// What tells two names of one file apart from two files: device and inode, or volume serial
// number and file index.
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t File = 0;
    bool operator==(const FileIdentity&) const = default;
};

class NativeFile {
public:
    // An existing regular file, for sequential reading (the system is told so). Throws
    // FileError (Open); a folder reads "Is a directory", a device or pipe "Not a regular file".
    static NativeFile openForReading(const std::string& path);
    // Creates the file anew for writing by this handle only: an existing regular file of the name
    // is removed first and a new one created (never opened, so a link put there meanwhile makes
    // the create fail); a symbolic link (a reparse point on Windows) or anything else that is
    // not a regular file is refused with FileError (Create), never followed. While it is open, a
    // second create of the same file throws FileError (Create) "already in use by another
    // writer", before anything in the file is changed.
    static NativeFile createForWriting(const std::string& path);

    NativeFile() = default;
    NativeFile(NativeFile&& other) noexcept;
    NativeFile& operator=(NativeFile&& other) noexcept;
    ~NativeFile(); // closes without reporting
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    bool isOpen() const { return Handle != Closed; }
    const std::string& path() const { return Path; }
    // The identity of the file this handle holds (see fileIdentity); empty when the system
    // cannot tell it.
    std::optional<FileIdentity> identity() const;
    // The size found when the file was opened, 64-bit on every system.
    std::uint64_t size() const { return Size; }

    // Up to n bytes from the current position; 0 only at the end. Throws FileError (Read).
    std::size_t read(std::uint8_t* buffer, std::size_t n);
    // The next read starts at this byte from the file's start. Throws FileError (Read).
    void seek(std::uint64_t offset);
    // Every byte of every piece, at the current position, or FileError (Write).
    void write(std::span<const WritePiece> pieces);
    // Bytes that write() has put into the file, a failed write's first part included.
    std::uint64_t appended() const { return Appended; }
    // n bytes at offset, leaving the current position where it was. Throws FileError (Write).
    void writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t n);
    // Throws FileError (Write) when the system reports an error at the close.
    void close();
    // Asks the file system to set aside room for bytes from the start of the file, so that a
    // long output is laid out in one piece instead of block by block: fallocate with
    // FALLOC_FL_KEEP_SIZE on Linux, the allocation size on Windows. The file's size stays what
    // has been written. Whether it could is returned; a refusal (a file system without it, no
    // room) keeps nothing of the room and is no error. Room left unwritten is given back when the
    // handle closes, by close(), the destructor or a move over it, so a file holds no blocks past
    // what was written, also after an error.
    bool reserveSpace(std::uint64_t bytes) noexcept;

private:
    static constexpr std::intptr_t Closed = -1;
    // Closes a handle of this system, reporting nothing (the one part of the moves and the
    // destructor that differs between systems).
    static void closeQuietly(std::intptr_t handle) noexcept;
    // Gives back the room reserveSpace set aside past the file's end, when fewer bytes were
    // written than the room took (two system calls, only after a reservation); a failure is not
    // reported.
    void releaseUnusedRoom() noexcept;
    NativeFile(std::string path, std::intptr_t handle, std::uint64_t size)
        : Path(std::move(path)), Handle(handle), Size(size) {}

    std::string Path;
    std::intptr_t Handle = Closed; // a file descriptor, or a Win32 HANDLE
    std::uint64_t Size = 0;
    std::uint64_t Appended = 0;
    std::uint64_t Room = 0; // set aside by reserveSpace: what the close gives back of it past the end
};

// The reason a link where a file is to be made is refused, alike on both systems.
inline constexpr const char* SymbolicLinkRefused = "is a symbolic link (not followed)";

// Throws FileError (Create) naming path when something that is not a regular file has that name:
// a symbolic link (a reparse point on Windows), a folder ("Is a directory"), a device or pipe
// ("Not a regular file"). For a name that a file takes at the end of a run, tested before it.
void requireReplaceable(const std::string& path);

// Gives the file at from the name to, in one step: a regular file named to is replaced, and at
// no moment is there no file of that name. Both are in one folder. Throws FileError (Rename)
// naming from, also when from is not a regular file or to is a symbolic link or anything else
// that is not a regular file (left as it is).
void replaceFile(const std::string& from, const std::string& to);

// Whether a path names an existing file (not a folder).
bool fileExists(const std::string& path);

// The identity of the file a path names (a link followed); empty when it names nothing.
std::optional<FileIdentity> fileIdentity(const std::string& path);

} // namespace korvath
