#pragma once
// Reads the source in large physical reads and hands it out in the 32 KiB logical blocks the
// parser's behaviour is defined on, as a 32 KiB read of a regular file would return them.
// Outputs may hold bytes of the blocks handed out (ByteSink::writeHeld): the reader has them
// release those before it moves or overwrites its buffer, and when it goes.

#include "OutputFile.h"
#include "SourceFile.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace korvath {

class BlockReader {
public:
    static constexpr std::size_t PhysicalSize = 1 << 20;

    // A small source gets a buffer of its own size (at least one block). The outputs are those
    // that may hold bytes of the blocks.
    BlockReader(SourceReader& source, std::size_t blockSize, std::vector<ByteSink*> holders = {});
    // Has the outputs release what they hold; an error there is left for their close() to report.
    ~BlockReader();
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    // The next block; its length is 0 only at the end of the data. A read error is raised only
    // once every byte read before it has been handed out, as 32 KiB reads would have.
    struct Block {
        std::uint8_t* Data;
        std::size_t Length;
    };
    Block next();
    // The outputs take what they hold now (at the end of a pass, so that a write error is raised
    // to the pass).
    void releaseHeld();

private:
    // Whether next() reads and so moves or overwrites the bytes of the blocks handed out so far.
    bool refillsNext() const { return End - Begin < BlockSize && !AtEnd && !ReadError; }

    SourceReader& Source;
    const std::vector<ByteSink*> Holders;
    std::size_t BlockSize;
    std::size_t Capacity;
    std::unique_ptr<std::uint8_t[]> Buffer;
    std::size_t Begin = 0;
    std::size_t End = 0;
    bool AtEnd = false;
    std::exception_ptr ReadError;
};

} // namespace korvath
