#include "BlockReader.h"

#include <algorithm>

namespace korvath {

namespace {

// n rounded up to whole blocks.
std::uint64_t wholeBlocks(std::uint64_t n, std::size_t blockSize) {
    return (n + blockSize - 1) / blockSize * blockSize;
}

} // namespace

BlockReader::BlockReader(SourceReader& source, std::size_t blockSize, std::vector<ByteSink*> holders,
                         std::stop_token stop)
    : Source(source), Holders(std::move(holders)), BlockSize(blockSize), Stop(std::move(stop)),
      Limit(wholeBlocks(source.size(), blockSize)) {
    if (Limit == 0) return; // nothing to read: no ring, no thread
    const std::size_t chunk = std::max(BlockSize, ChunkSize / BlockSize * BlockSize);
    Capacity = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, Limit));
    Ring.resize(static_cast<std::size_t>(std::min<std::uint64_t>(Chunks, (Limit + Capacity - 1) / Capacity)));
    for (Chunk& c : Ring) c.Data.reset(new std::uint8_t[Capacity]);
    Reader = std::thread(&BlockReader::readAhead, this);
}

BlockReader::~BlockReader() {
    for (ByteSink* out : Holders) {
        try {
            out->release();
        } catch (...) {
            // The pass is already ending with an error; this one is reported by close().
        }
    }
    stop();
}

void BlockReader::stop() {
    {
        std::lock_guard<std::mutex> guard(Lock);
        Stopping = true;
    }
    Freed.notify_one();
    if (Reader.joinable()) Reader.join();
}

void BlockReader::releaseHeld() {
    for (ByteSink* out : Holders) out->release();
}

// Fills the ring's chunks in turn, each as far as it goes, until the end of the data, a read
// error or the limit; waits while every chunk is filled and not yet given back.
void BlockReader::readAhead() {
    for (std::size_t index = 0;; index = (index + 1) % Ring.size()) {
        {
            std::unique_lock<std::mutex> guard(Lock);
            Freed.wait(guard, [this] { return Stopping || Ready < Ring.size(); });
            if (Stopping) return;
        }
        Chunk& chunk = Ring[index];
        if (!fill(chunk)) return;
        {
            std::lock_guard<std::mutex> guard(Lock);
            ++Ready;
        }
        Filled.notify_one();
        if (chunk.Last) return;
    }
}

// Reads into chunk until it is full, the data ends or a read fails. Whether the reader is going
// is asked before every read, so that stopping waits for one read at most; false then.
bool BlockReader::fill(Chunk& chunk) {
    chunk.Length = 0;
    chunk.Last = false;
    chunk.Error = nullptr;
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(Capacity, Limit - ReadSoFar));
    try {
        while (chunk.Length < wanted) {
            {
                std::lock_guard<std::mutex> guard(Lock);
                if (Stopping) return false;
            }
            if (Stop.stop_requested()) { // the run stops: nothing more is read
                chunk.Last = true;
                break;
            }
            const std::size_t got =
                Source.read(chunk.Data.get() + chunk.Length, std::min(PhysicalSize, wanted - chunk.Length));
            if (got == 0) { // the end, or a file that shrank while it was read
                chunk.Last = true;
                break;
            }
            chunk.Length += got;
        }
    } catch (...) {
        chunk.Error = std::current_exception();
        chunk.Last = true;
    }
    ReadSoFar += chunk.Length;
    if (ReadSoFar == Limit) chunk.Last = true;
    return true;
}

BlockReader::Block BlockReader::next() {
    while (!HasCurrent || Offset == Ring[Current].Length) {
        if (HasCurrent) {
            const Chunk& used = Ring[Current];
            if (used.Error) std::rethrow_exception(used.Error);
            if (used.Last) return {used.Data.get() + Offset, 0};
            // The chunk goes back to be refilled: the outputs must not hold any of its bytes.
            releaseHeld();
            {
                std::lock_guard<std::mutex> guard(Lock);
                --Ready;
            }
            Freed.notify_one();
            HasCurrent = false;
            Current = (Current + 1) % Ring.size();
        }
        if (Ring.empty()) return {nullptr, 0};
        std::unique_lock<std::mutex> guard(Lock);
        Filled.wait(guard, [this] { return Ready > 0; });
        HasCurrent = true;
        Offset = 0;
    }
    Chunk& chunk = Ring[Current];
    const std::size_t length = std::min(BlockSize, chunk.Length - Offset);
    const Block block{chunk.Data.get() + Offset, length};
    Offset += length;
    return block;
}

} // namespace korvath
