#pragma once
// Hands the source out in the logical blocks the parser's behaviour is defined on (32 KiB for
// the engine, 2048-byte packs for the rebuild), as reads of that size from a regular file would
// return them: whole blocks, then the last part, then nothing.
//
// A thread of the reader's own reads ahead of the pass into a ring of large chunks, so reading
// the source overlaps with parsing and writing. The thread starts with the reader and is
// stopped and joined when the reader goes; it never calls anything but the source's read().
//
// Outputs may hold bytes of the blocks handed out (ByteSink::writeHeld): before a chunk goes
// back to be refilled, and when the reader goes, the reader has them release what they hold.

#include "OutputFile.h"
#include "SourceFile.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace korvath {

class BlockReader {
public:
    // The size of one read of the source.
    static constexpr std::size_t PhysicalSize = 1 << 20;
    // The ring: Chunks chunks of ChunkSize bytes (rounded down to whole blocks). Small enough
    // that the pass parses a chunk while it is still in the processor's cache: chunks of 4 MiB
    // made the read pass slower than reading in the pass's own thread.
    static constexpr std::size_t ChunkSize = 1 << 20;
    static constexpr std::size_t Chunks = 4;
    // The most the source is read ahead of the blocks handed out.
    static constexpr std::size_t MaxReadAhead = ChunkSize * Chunks;

    // The outputs are those that may hold bytes of the blocks. A pass takes no block that
    // starts at or beyond the source's size, so the source is read no further than the end of
    // the block that holds its last byte; a small source gets a ring of its own size.
    // A stop asked for on `stop` ends the reading ahead at its next read, as the end of the data
    // would: the pass stops on the same token before it takes another block.
    BlockReader(SourceReader& source, std::size_t blockSize, std::vector<ByteSink*> holders = {},
                std::stop_token stop = {});
    // Has the outputs release what they hold (an error there is left for their close() to
    // report), then stops the reading thread and waits for it.
    ~BlockReader();
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    // The next block; its length is 0 only at the end of the data. A read error is raised only
    // once every byte read before it has been handed out, and again at every later call.
    struct Block {
        std::uint8_t* Data;
        std::size_t Length;
    };
    Block next();
    // The outputs take what they hold now (at the end of a pass, so that a write error is raised
    // to the pass).
    void releaseHeld();

private:
    struct Chunk {
        std::unique_ptr<std::uint8_t[]> Data;
        std::size_t Length = 0;
        bool Last = false;          // nothing follows: the end, the limit or a read error
        std::exception_ptr Error;   // the read error after the bytes of this chunk
    };

    void readAhead();        // the reading thread
    bool fill(Chunk& chunk); // false when the reader is going
    void stop();

    SourceReader& Source;
    const std::vector<ByteSink*> Holders;
    const std::size_t BlockSize;
    const std::stop_token Stop;
    const std::uint64_t Limit; // bytes the reading thread reads at most
    std::uint64_t ReadSoFar = 0; // the reading thread's
    std::size_t Capacity = 0;  // of each chunk, whole blocks
    std::vector<Chunk> Ring;

    // Shared with the reading thread, under Lock: chunks filled and not yet given back, and
    // whether the reader is going.
    std::mutex Lock;
    std::condition_variable Filled;
    std::condition_variable Freed;
    std::size_t Ready = 0;
    bool Stopping = false;

    // The pass's side.
    std::size_t Current = 0;  // the chunk blocks are taken from
    bool HasCurrent = false;  // it was taken from the thread and not given back
    std::size_t Offset = 0;   // in it

    std::thread Reader; // last: started once everything above is in place
};

} // namespace korvath
