#pragma once
// The Matroska file as libavformat writes it: an AVIOContext over a NativeFile, created as the
// job's other files are (never through a link, one writer at a time), with room reserved for it
// ahead. A long write of the muxer (a whole cluster) reaches the file without a copy, together
// with the short ones gathered before it (element headers); a rewrite of earlier bytes (the
// header and index at the end) goes where it belongs. The file's size is only ever the bytes
// written: the room reserved past them is given back at the close.

#include "NativeFile.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

struct AVIOContext;

namespace korvath::mux {

class AvioFile {
public:
    // Writes shorter than this are gathered, and written with the next long one.
    static constexpr std::size_t GatherSize = 64 << 10;

    // Creates the file as NativeFile::createForWriting does (FileError (Create)); reserveBytes:
    // the room asked for ahead, 0 for none (a refusal is ignored).
    AvioFile(const std::string& path, std::uint64_t reserveBytes);
    // Without close(): what was gathered is written, errors unreported, and the file closed.
    ~AvioFile();
    AvioFile(const AvioFile&) = delete;
    AvioFile& operator=(const AvioFile&) = delete;

    // Room for bytes from the file's start asked for ahead (a refusal is ignored).
    void reserve(std::uint64_t bytes) { File.reserveSpace(bytes); }
    // The context to give the muxer (its pb); null after close().
    AVIOContext* context() const { return Context; }
    // Writes what was gathered and closes the file (which gives back the room reserved past its
    // end). Throws FileError (Write): the first failed write's, or the close's.
    void close();
    // The first failed write's reason, the one a failed muxer call stands for; empty while none.
    const std::string& failure() const { return FailureReason; }

private:
    static int writeFromMuxer(void* opaque, std::uint8_t* data, int size);
    static std::int64_t seekFromMuxer(void* opaque, std::int64_t offset, int whence);
    void take(const std::uint8_t* data, std::size_t size);
    void writeGathered();
    // The pieces, in order, from offset on: in place of earlier bytes, then appended.
    void put(std::uint64_t offset, std::vector<WritePiece> pieces);

    NativeFile File;
    AVIOContext* Context = nullptr;
    std::uint64_t Position = 0; // where the muxer writes next
    std::uint64_t End = 0;      // the end of what the muxer wrote
    std::vector<std::uint8_t> Gathered;
    std::uint64_t GatheredAt = 0;
    std::exception_ptr Error; // the first failed write: nothing is written after it
    std::string FailureReason;
};

} // namespace korvath::mux
