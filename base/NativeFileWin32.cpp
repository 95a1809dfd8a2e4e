#include "NativeFile.h"

#include "FileError.h"
#include "Win32Text.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace korvath {

namespace {

[[noreturn]] void fail(FileError::Action action, const std::string& path, DWORD error) {
    throw FileError(action, path, win32Reason(error));
}

// A UTF-8 path as Windows takes it without the 260-character limit: UTF-16, absolute, with the
// "\\?\" prefix (which also turns off the rewriting of "/", "." and ".."; GetFullPathNameW
// has done that already). Device paths ("\\.\...", and "NUL" or "CON", which become one) stay
// as they are. Empty when the path is no valid UTF-8 or names nothing; the error is left in
// GetLastError.
std::wstring systemPath(const std::string& path) {
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return {};
    }
    const std::optional<std::wstring> converted = utf16FromUtf8(path);
    if (!converted) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return {};
    }
    const std::wstring& wide = *converted;
    if (wide.find(L'\0') != std::wstring::npos) {
        SetLastError(ERROR_INVALID_NAME);
        return {};
    }
    if (wide.starts_with(LR"(\\?\)") || wide.starts_with(LR"(\\.\)")) return wide;

    const std::wstring full = win32FullPath(wide);
    if (full.empty()) return {};
    if (full.starts_with(LR"(\\.\)") || full.starts_with(LR"(\\?\)")) return full;
    if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
    return LR"(\\?\)" + full;
}

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Win32 takes at most 4 GiB - 1 in one call; a pass asks for far less.
constexpr std::size_t MaxTransfer = std::size_t{1} << 30;

} // namespace

NativeFile NativeFile::openForReading(const std::string& path) {
    const std::wstring name = systemPath(path);
    if (name.empty()) fail(FileError::Action::Open, path, GetLastError());
    // Others may read and write it meanwhile, as on POSIX systems, where nothing locks a source.
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (isFolder(name)) throw FileError(FileError::Action::Open, path, "Is a directory");
        fail(FileError::Action::Open, path, error);
    }
    NativeFile file(path, reinterpret_cast<std::intptr_t>(handle), 0);
    // Only a file on a disk has the size that a pass runs to.
    if (GetFileType(handle) != FILE_TYPE_DISK) throw FileError(FileError::Action::Open, path, "Not a regular file");
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) fail(FileError::Action::Open, path, GetLastError());
    file.Size = static_cast<std::uint64_t>(size.QuadPart);
    return file;
}

// Created, never opened, as on POSIX systems: a regular file of the name is deleted first (which
// fails while another writer holds it, its handle not sharing deletion) and the new one made
// with CREATE_NEW, not following a reparse point, so a link put there meanwhile makes the
// create fail. A reparse point (a symbolic link, a junction) or a folder is refused.
NativeFile NativeFile::createForWriting(const std::string& path) {
    const std::wstring name = systemPath(path);
    if (name.empty()) fail(FileError::Action::Create, path, GetLastError());
    requireReplaceable(path);
    if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (!DeleteFileW(name.c_str())) {
            const DWORD error = GetLastError();
            if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
                throw FileError(FileError::Action::Create, path, "already in use by another writer");
            if (error != ERROR_FILE_NOT_FOUND) fail(FileError::Action::Create, path, error);
        }
    }
    // Shared for reading only: while this handle is open, a second writer is refused at its
    // delete, before it could change the file.
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            throw FileError(FileError::Action::Create, path, "already in use by another writer");
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) requireReplaceable(path); // put there since the look
        fail(FileError::Action::Create, path, error);
    }
    NativeFile file(path, reinterpret_cast<std::intptr_t>(handle), 0);
    if (GetFileType(handle) != FILE_TYPE_DISK) throw FileError(FileError::Action::Create, path, "Not a regular file");
    return file;
}

namespace {

bool setAllocationSize(HANDLE handle, std::uint64_t bytes) {
    FILE_ALLOCATION_INFO info{};
    info.AllocationSize.QuadPart = static_cast<LONGLONG>(bytes);
    return SetFileInformationByHandle(handle, FileAllocationInfo, &info, sizeof info) != 0;
}

} // namespace

bool NativeFile::reserveSpace(std::uint64_t bytes) noexcept {
    if (!isOpen() || bytes == 0) return false;
    if (!setAllocationSize(handleOf(Handle), bytes)) return false;
    Room = std::max(Room, bytes);
    return true;
}

// The allocation set back to the file's size: the clusters past its end are freed now, not only
// when the last handle of the file closes.
void NativeFile::releaseUnusedRoom() noexcept {
    const std::uint64_t room = std::exchange(Room, 0);
    LARGE_INTEGER size{};
    if (room == 0 || !GetFileSizeEx(handleOf(Handle), &size) || static_cast<std::uint64_t>(size.QuadPart) >= room) return;
    setAllocationSize(handleOf(Handle), static_cast<std::uint64_t>(size.QuadPart));
}

void NativeFile::closeQuietly(std::intptr_t handle) noexcept { CloseHandle(handleOf(handle)); }

std::size_t NativeFile::read(std::uint8_t* buffer, std::size_t n) {
    if (!isOpen()) fail(FileError::Action::Read, Path, ERROR_INVALID_HANDLE);
    DWORD got = 0;
    if (!ReadFile(handleOf(Handle), buffer, static_cast<DWORD>(std::min(n, MaxTransfer)), &got, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
        fail(FileError::Action::Read, Path, error);
    }
    return got;
}

void NativeFile::seek(std::uint64_t offset) {
    if (!isOpen()) fail(FileError::Action::Read, Path, ERROR_INVALID_HANDLE);
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(handleOf(Handle), to, nullptr, FILE_BEGIN)) fail(FileError::Action::Read, Path, GetLastError());
}

// Windows gathers writes only into unbuffered files; each piece is one call.
void NativeFile::write(std::span<const WritePiece> pieces) {
    if (!isOpen()) fail(FileError::Action::Write, Path, ERROR_INVALID_HANDLE);
    for (const WritePiece& piece : pieces) {
        const std::uint8_t* data = piece.Data;
        for (std::size_t left = piece.Size; left > 0;) {
            DWORD written = 0;
            if (!WriteFile(handleOf(Handle), data, static_cast<DWORD>(std::min(left, MaxTransfer)), &written, nullptr))
                fail(FileError::Action::Write, Path, GetLastError());
            if (written == 0) fail(FileError::Action::Write, Path, ERROR_DISK_FULL);
            Appended += written;
            data += written;
            left -= written;
        }
    }
}

// A positioned write moves the file pointer of a synchronous handle: it is put back afterwards.
void NativeFile::writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t n) {
    if (!isOpen()) fail(FileError::Action::Write, Path, ERROR_INVALID_HANDLE);
    const HANDLE handle = handleOf(Handle);
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT))
        fail(FileError::Action::Write, Path, GetLastError());
    while (n > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD written = 0;
        if (!WriteFile(handle, data, static_cast<DWORD>(std::min(n, MaxTransfer)), &written, &at))
            fail(FileError::Action::Write, Path, GetLastError());
        if (written == 0) fail(FileError::Action::Write, Path, ERROR_DISK_FULL);
        data += written;
        n -= written;
        offset += written;
    }
    if (!SetFilePointerEx(handle, position, nullptr, FILE_BEGIN)) fail(FileError::Action::Write, Path, GetLastError());
}

void NativeFile::close() {
    if (!isOpen()) return;
    releaseUnusedRoom();
    const HANDLE handle = handleOf(std::exchange(Handle, Closed));
    if (!CloseHandle(handle)) fail(FileError::Action::Write, Path, GetLastError());
}

void requireReplaceable(const std::string& path) {
    const std::wstring name = systemPath(path);
    if (name.empty()) return;
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) throw FileError(FileError::Action::Create, path, SymbolicLinkRefused);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw FileError(FileError::Action::Create, path, "Is a directory");
}

// MoveFileExW replaces an existing file of the new name in one step within a volume; it fails
// (sharing violation) while another program holds that file open. A reparse point at either
// name (which it would move or replace as it is) is refused first, as on POSIX systems.
void replaceFile(const std::string& from, const std::string& to) {
    const std::wstring source = systemPath(from);
    if (source.empty()) fail(FileError::Action::Rename, from, GetLastError());
    const std::wstring target = systemPath(to);
    if (target.empty()) fail(FileError::Action::Rename, from, GetLastError());
    const DWORD moved = GetFileAttributesW(source.c_str());
    if (moved == INVALID_FILE_ATTRIBUTES) fail(FileError::Action::Rename, from, GetLastError());
    if ((moved & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        throw FileError(FileError::Action::Rename, from,
                        (moved & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? SymbolicLinkRefused : "Not a regular file");
    const DWORD replaced = GetFileAttributesW(target.c_str());
    if (replaced != INVALID_FILE_ATTRIBUTES && (replaced & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        throw FileError(FileError::Action::Rename, from,
                        "\"" + to + "\" " +
                            ((replaced & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? SymbolicLinkRefused : "is not a regular file"));
    if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        fail(FileError::Action::Rename, from, GetLastError());
}

bool fileExists(const std::string& path) {
    const std::wstring name = systemPath(path);
    if (name.empty()) return false;
    const DWORD attributes = GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

std::optional<FileIdentity> identityOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

} // namespace

std::optional<FileIdentity> NativeFile::identity() const {
    if (!isOpen()) return std::nullopt;
    return identityOf(handleOf(Handle));
}

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    const std::wstring name = systemPath(path);
    if (name.empty()) return std::nullopt;
    // No access asked for: this opens also a file that another program holds.
    const HANDLE handle = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<FileIdentity> identity = identityOf(handle);
    CloseHandle(handle);
    return identity;
}

} // namespace korvath
