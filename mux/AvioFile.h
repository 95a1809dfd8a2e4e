#pragma once
// The Matroska file as libavformat writes it: an AVIOContext over a NativeFile, created as the
// job's other files are (never through a link, one writer at a time), with room reserved for it
// ahead. The muxer's writes are gathered into large pieces that a thread of the file's own
// writes behind it, so the muxer does not wait for the system's copies; a rewrite of earlier
// bytes (the header and index at the end) is written in its turn, where it belongs. The file's
// size is only ever the bytes written: the room reserved past them is given back at the close.

#include "NativeFile.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct AVIOContext;

namespace korvath::mux {

class AvioFile {
public:
    static constexpr std::size_t PieceSize = 1 << 20; // what the writing thread writes at once
    static constexpr std::size_t Pieces = 8;          // filled or being filled, at most

    // Creates the file as NativeFile::createForWriting does (FileError (Create)); reserveBytes:
    // the room asked for ahead, 0 for none (a refusal is ignored).
    AvioFile(const std::string& path, std::uint64_t reserveBytes);
    // Without close(): what was handed over is written, errors unreported, and the file closed.
    ~AvioFile();
    AvioFile(const AvioFile&) = delete;
    AvioFile& operator=(const AvioFile&) = delete;

    // The context to give the muxer (its pb); null after close().
    AVIOContext* context() const { return Context; }
    // Writes what waits, gives back the room reserved past the end and closes the file. Throws
    // the first FileError (Write) of the writes, or of the close.
    void close();
    // The first write error's reason, the one a failed muxer call stands for; empty while none.
    std::string failure() const;

private:
    struct Piece {
        std::unique_ptr<std::uint8_t[]> Data;
        std::size_t Length = 0;
        std::uint64_t Offset = 0; // where its first byte goes in the file
    };

    static int writeFromMuxer(void* opaque, std::uint8_t* data, int size);
    static std::int64_t seekFromMuxer(void* opaque, std::int64_t offset, int whence);
    void take(const std::uint8_t* data, std::size_t size);
    void handOver();  // the piece being filled goes to the writing thread
    void writeBehind(); // the writing thread
    void put(const Piece& piece);
    void stopWriting();

    NativeFile File;
    AVIOContext* Context = nullptr;
    std::uint64_t Position = 0; // where the muxer writes next
    std::uint64_t End = 0;      // the end of what the muxer wrote
    std::unique_ptr<Piece> Filling;

    mutable std::mutex Lock;
    std::condition_variable Changed;
    std::deque<std::unique_ptr<Piece>> Full; // to write, in order
    std::vector<std::unique_ptr<Piece>> Spare;
    std::size_t Made = 0;      // pieces allocated
    bool Writing = false;      // the thread holds a piece
    bool Closing = false;
    std::exception_ptr Error;  // the first write error; nothing is written after it
    std::string ErrorReason;
    std::thread Writer;
};

} // namespace korvath::mux
