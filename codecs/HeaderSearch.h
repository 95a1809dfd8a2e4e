#pragma once
// The outcome of a search for a stream's header in the first bytes of its payload. A header
// may be cut by the end of the bytes at hand: the search then says where it begins, and is run
// again from there once more bytes have come.

#include "StreamProperties.h"

#include <cstddef>
#include <cstdint>

namespace korvath {

struct HeaderSearch {
    enum class Outcome { Found, NeedMore, None };
    Outcome Result = Outcome::None;
    std::size_t From = 0; // NeedMore: the first byte of the header that was cut short

    static HeaderSearch found() { return {Outcome::Found, 0}; }
    static HeaderSearch needMore(std::size_t from) { return {Outcome::NeedMore, from}; }
    static HeaderSearch none() { return {}; }
};

// A search over bytes: fills properties when it finds the header.
using HeaderReader = HeaderSearch (*)(const std::uint8_t* data, std::size_t size, StreamProperties& properties);

// The index of the next 00 00 01 from at on whose fourth byte satisfies the test, or size.
template <typename Test>
std::size_t findStartCode(const std::uint8_t* data, std::size_t size, std::size_t at, Test test) {
    for (; at + 3 < size; ++at)
        if (data[at + 2] <= 1 && data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1 && test(data[at + 3])) return at;
    return size;
}

} // namespace korvath
