#pragma once
// Reads the source in large physical reads and hands it out in the 32 KiB logical blocks the
// parser's behaviour is defined on, as a 32 KiB read of a regular file would return them.

#include "SourceFile.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

namespace korvath {

class BlockReader {
public:
    static constexpr std::size_t PhysicalSize = 1 << 20;

    // A small source gets a buffer of its own size (at least one block).
    BlockReader(SourceReader& source, std::size_t blockSize);

    // The next block; its length is 0 only at the end of the data. A read error is raised only
    // once every byte read before it has been handed out, as 32 KiB reads would have.
    struct Block {
        std::uint8_t* Data;
        std::size_t Length;
    };
    Block next();
    // Whether next() reads and so moves or overwrites the bytes of the blocks handed out so far.
    bool refillsNext() const { return End - Begin < BlockSize && !AtEnd && !ReadError; }

private:
    SourceReader& Source;
    std::size_t BlockSize;
    std::size_t Capacity;
    std::unique_ptr<std::uint8_t[]> Buffer;
    std::size_t Begin = 0;
    std::size_t End = 0;
    bool AtEnd = false;
    std::exception_ptr ReadError;
};

} // namespace korvath
