#include "OutputFile.h"

#include "FileError.h"

#include <cstring>
#include <type_traits>

namespace korvath {

namespace {

constexpr std::size_t MaxPieces = 1024;          // one gathered write on Linux (IOV_MAX)
constexpr std::size_t CopyHeldBelow = 64 * 1024; // smaller held stretches are cheaper copied

} // namespace


OutputFile::OutputFile(std::string path, std::size_t bufferSize)
    : Path(std::move(path)), File(NativeFile::createForWriting(Path)), Buffer(new std::uint8_t[bufferSize]),
      Capacity(bufferSize) {
    Pending.reserve(MaxPieces);
}

OutputFile::~OutputFile() {
    if (File.isOpen()) {
        try {
            flush();
        } catch (const FileError&) {
            // Already failing: the caller learns of errors through close().
        }
    }
}

void OutputFile::append(const std::uint8_t* data, std::size_t n) {
    if (!Pending.empty()) {
        WritePiece& last = Pending.back();
        if (last.Data + last.Size == data) {
            last.Size += n;
            return;
        }
    }
    Pending.push_back({data, n});
}

void OutputFile::write(const std::uint8_t* data, std::size_t n) {
    if (Used + n > Capacity || Pending.size() == MaxPieces) {
        flush();
        if (n >= Capacity) {
            writeThrough(data, n);
            return;
        }
    }
    std::memcpy(Buffer.get() + Used, data, n);
    append(Buffer.get() + Used, n);
    Used += n;
}

void OutputFile::writeHeld(const std::uint8_t* data, std::size_t n) {
    if (Pending.size() == MaxPieces) flush();
    append(data, n);
    HeldBytes += n;
}

// A stream that gets little of the file is copied into the buffer, so it is written in large
// pieces; one that gets much is written straight from the caller's bytes.
void OutputFile::release() {
    if (HeldBytes == 0) return;
    if (HeldBytes >= CopyHeldBelow || HeldBytes > Capacity - Used) {
        flush();
        return;
    }
    const std::uint8_t* const buffer = Buffer.get();
    for (WritePiece& piece : Pending) {
        if (piece.Data >= buffer && piece.Data < buffer + Capacity) continue;
        std::memcpy(Buffer.get() + Used, piece.Data, piece.Size);
        piece.Data = Buffer.get() + Used;
        Used += piece.Size;
    }
    HeldBytes = 0;
}

void OutputFile::flush() {
    if (Pending.empty()) return;
    // A failed flush is reported once; the bytes are lost with the error.
    std::vector<WritePiece> pieces;
    pieces.swap(Pending);
    Pending.reserve(pieces.capacity());
    Used = 0;
    HeldBytes = 0;
    File.write(pieces);
}

void OutputFile::writeThrough(const std::uint8_t* data, std::size_t n) {
    const WritePiece piece{data, n};
    File.write({&piece, 1});
}

void OutputFile::writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t n) {
    flush();
    File.writeAt(offset, data, n);
}

void OutputFile::close() {
    if (!File.isOpen()) return;
    try {
        flush();
    } catch (...) {
        NativeFile failed = std::move(File); // closed without reporting, keeping what was written
        throw;
    }
    File.close();
}

} // namespace korvath
