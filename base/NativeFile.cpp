// What NativeFile does alike on every system; the system's own parts are in NativeFilePosix.cpp
// and NativeFileWin32.cpp.
#include "NativeFile.h"

#include <utility>

namespace korvath {

NativeFile::NativeFile(NativeFile&& other) noexcept
    : Path(std::move(other.Path)), Handle(std::exchange(other.Handle, Closed)), Size(other.Size), Appended(other.Appended),
      Room(std::exchange(other.Room, 0)) {}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    if (this != &other) {
        if (isOpen()) {
            releaseUnusedRoom();
            closeQuietly(Handle);
        }
        Path = std::move(other.Path);
        Handle = std::exchange(other.Handle, Closed);
        Size = other.Size;
        Appended = other.Appended;
        Room = std::exchange(other.Room, 0);
    }
    return *this;
}

NativeFile::~NativeFile() {
    if (!isOpen()) return;
    releaseUnusedRoom();
    closeQuietly(Handle);
}

} // namespace korvath
