#pragma once
// Numbers as the log and the notes show them in hexadecimal: upper-case digits, zero-padded.

#include <cstdint>
#include <string>

namespace korvath {

// value in exactly `digits` upper-case hexadecimal digits (the low ones when it has more).
inline std::string hexDigits(std::uint64_t value, int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 15];
    return text;
}

// A stream or sub-stream id: "0x8A".
inline std::string hexId(std::uint8_t id) { return "0x" + hexDigits(id, 2); }

} // namespace korvath
