#include "BlockReader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace korvath {

BlockReader::BlockReader(SourceReader& source, std::size_t blockSize, std::vector<ByteSink*> holders)
    : Source(source), Holders(std::move(holders)), BlockSize(blockSize),
      Capacity(std::clamp<std::uint64_t>((source.size() + blockSize - 1) / blockSize * blockSize, blockSize, PhysicalSize)),
      Buffer(new std::uint8_t[Capacity]) {}

BlockReader::~BlockReader() {
    for (ByteSink* out : Holders) {
        try {
            out->release();
        } catch (...) {
            // The pass is already ending with an error; this one is reported by close().
        }
    }
}

void BlockReader::releaseHeld() {
    for (ByteSink* out : Holders) out->release();
}

BlockReader::Block BlockReader::next() {
    if (refillsNext()) {
        releaseHeld();
        std::memmove(Buffer.get(), Buffer.get() + Begin, End - Begin);
        End -= Begin;
        Begin = 0;
        try {
            while (End < Capacity) {
                const std::size_t got = Source.read(Buffer.get() + End, Capacity - End);
                if (got == 0) { // the end, or a file that shrank while it was read
                    AtEnd = true;
                    break;
                }
                End += got;
            }
        } catch (...) {
            ReadError = std::current_exception();
        }
    }
    if (End == Begin && ReadError) std::rethrow_exception(ReadError);
    const std::size_t length = std::min(BlockSize, End - Begin);
    const Block block{Buffer.get() + Begin, length};
    Begin += length;
    return block;
}

} // namespace korvath
