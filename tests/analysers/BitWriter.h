#pragma once
// Writes fields most significant bit first, the way the headers under test are laid out.

#include <cstdint>
#include <vector>

namespace korvath::test {

class BitWriter {
public:
    BitWriter& put(std::uint32_t value, int bits) {
        for (int bit = bits - 1; bit >= 0; --bit) {
            if (Used % 8 == 0) Bytes.push_back(0);
            if ((value >> bit) & 1) Bytes.back() |= static_cast<std::uint8_t>(0x80 >> (Used % 8));
            ++Used;
        }
        return *this;
    }
    // Zero bits up to the next byte boundary.
    BitWriter& align() {
        while (Used % 8 != 0) put(0, 1);
        return *this;
    }
    // Zero bytes until the output holds size bytes.
    BitWriter& padTo(std::size_t size) {
        align();
        while (Bytes.size() < size) put(0, 8);
        return *this;
    }
    const std::vector<std::uint8_t>& bytes() const { return Bytes; }

private:
    std::vector<std::uint8_t> Bytes;
    std::size_t Used = 0;
};

} // namespace korvath::test
