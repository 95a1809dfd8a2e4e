/*
 * Splits a fuzz input into an options byte and a file, then serves that file in short or failing
 * reads. The parsed input points into the caller's data and the source refers to the parsed input,
 * so both must outlive the source.
 */
#include "FuzzInput.h"

#include "FileError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korvath::fuzz {

namespace {
// Chunk sizes around the places where the block reader's bookkeeping changes.
constexpr std::size_t ReadChunks[] = {0, 7, 2047, 32767};
} // namespace

FuzzInput FuzzInput::parse(const std::uint8_t* data, std::size_t size) {
    FuzzInput input;
    if (size == 0) return input;
    const std::uint8_t options = data[0];
    // The two low bits switch options off, so a zero byte leaves both on.
    input.Details = !(options & 0x01);
    input.CountFrames = !(options & 0x02);
    // For 0x1C, bits 2-3 give index 3, so 32767 bytes.
    input.ReadChunk = ReadChunks[(options >> 2) & 0x03];
    input.FailRead = options & 0x10;
    input.FailWrite = options & 0x20;
    input.File = data + 1;
    input.FileSize = size - 1;
    return input;
}

std::uint8_t FuzzInput::optionsByte(bool details, bool countFrames, std::size_t readChunkCode, bool failRead,
                                    bool failWrite) {
    return static_cast<std::uint8_t>((details ? 0 : 0x01) | (countFrames ? 0 : 0x02) | (readChunkCode & 0x03) << 2 |
                                     (failRead ? 0x10 : 0) | (failWrite ? 0x20 : 0));
}

FuzzSource::FuzzSource(const FuzzInput& input) : Input(input) {
    if (input.FailRead) FailAt = input.FileSize / 2;
}

std::size_t FuzzSource::read(std::uint8_t* buffer, std::size_t n) {
    std::size_t count = std::min(n, Input.FileSize - Position);
    if (Input.ReadChunk > 0) count = std::min(count, Input.ReadChunk);
    // Throws before Position moves, so repeating the read fails again; with 10 bytes, a read
    // ending at 5 passes, one ending at 6 throws.
    if (FailAt && Position + count > *FailAt) throw FileError(FileError::Action::Read, Path, FileError::reasonFor(EIO));
    // File is null for an empty input, and memcpy must not get null even for zero bytes.
    if (count > 0) std::memcpy(buffer, Input.File + Position, count);
    Position += count;
    return count;
}

} // namespace korvath::fuzz
