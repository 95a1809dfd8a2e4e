#pragma once
// Looks for a stream's header in the first chunks of its payload, with the reader of its kind,
// until the header is found or a bounded stretch of the stream has been searched. A header cut
// by a chunk (or packet) boundary is searched again once the next chunk has come.

#include "HeaderSearch.h"
#include "StreamCodes.h"

#include <cstdint>
#include <vector>

namespace korvath {

// The reader of a kind's own header; null for kinds that carry none the report uses (LPCM
// says its format in the packet header, which the registry reads).
HeaderReader headerReaderFor(StreamKind kind);

class PropertyScanner {
public:
    // How much of a stream is searched before giving up, and the longest header kept whole.
    static constexpr std::uint64_t SearchLimit = 16u << 20;
    static constexpr std::size_t HeldLimit = 64u << 10;

    explicit PropertyScanner(HeaderReader reader) : Reader(reader), Done(reader == nullptr) {}

    bool done() const { return Done; }
    // One more chunk of the stream; properties are filled when the header is found.
    void feed(const std::uint8_t* chunk, std::size_t length, StreamProperties& properties);

private:
    void finish();

    HeaderReader Reader;
    bool Done;
    std::uint64_t Searched = 0;
    std::vector<std::uint8_t> Held; // the tail that may hold the start of a header
};

} // namespace korvath
