#pragma once
// CRC-32 as zlib, PNG and Ethernet compute it (reflected polynomial 0xEDB88320, initial value
// and final XOR all ones), one table lookup per byte. The packet trace needs nothing faster.

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvath {

namespace crc32detail {

constexpr std::array<std::uint32_t, 256> makeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

inline constexpr std::array<std::uint32_t, 256> Table = makeTable();

} // namespace crc32detail

// Continues crc over data; start with 0, as zlib's crc32().
constexpr std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = crc32detail::Table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace korvath
