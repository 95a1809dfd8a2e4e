#pragma once
// A source held in memory. It may claim a larger size than the bytes it holds and serve the rest
// from a filler, so a "1 GB" source costs no memory; and it may fail a read at a chosen offset.

#include "PsBuilder.h"
#include "SourceFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace korvath::test {

class MemorySource final : public SourceReader {
public:
    // Fills out with the source's bytes from offset on (past the held bytes).
    using Filler = std::function<void(std::uint64_t offset, std::uint8_t* out, std::size_t n)>;

    explicit MemorySource(Bytes data, std::string path = "memory.evo");
    // size bytes in all: data first, then the filler's (zeros when none is given).
    MemorySource(Bytes data, std::uint64_t size, Filler tail, std::string path = "memory.evo");

    // A filler that repeats pattern, in phase with the file offset (pattern[offset % size]).
    static Filler repeating(Bytes pattern);

    // The read that reaches this offset throws FileError (Read) instead of returning data.
    void failReadAt(std::uint64_t offset) { FailAt = offset; }

    const std::string& path() const override { return Path; }
    std::uint64_t size() const override { return Size; }
    std::size_t read(std::uint8_t* buffer, std::size_t n) override;

    std::uint64_t position() const { return Position; }
    int reads() const { return Reads; }

private:
    Bytes Data;
    std::uint64_t Size;
    Filler Tail;
    std::string Path;
    std::uint64_t Position = 0;
    std::optional<std::uint64_t> FailAt;
    int Reads = 0;
};

} // namespace korvath::test
