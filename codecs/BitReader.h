#pragma once
// Reads header fields most significant bit first, as MPEG, H.264 and VC-1 lay them out. Reading
// past the end gives zeros and sets overrun(), so a reader can tell a header cut short by the
// end of the bytes it was given from one that does not fit its rules.

#include <cstddef>
#include <cstdint>

namespace korvath {

class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : Data(data), Bits(size * 8) {}

    std::uint32_t bits(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) value = value << 1 | bit();
        return value;
    }
    std::uint32_t bit() {
        if (At >= Bits) {
            Overrun = true;
            return 0;
        }
        const std::uint32_t value = (Data[At / 8] >> (7 - At % 8)) & 1;
        ++At;
        return value;
    }
    void skip(std::size_t count) {
        At += count;
        if (At > Bits) Overrun = true;
    }
    // Exp-Golomb codes of H.264: ue(v) and se(v). More than 31 leading zeros is no valid code.
    std::uint32_t ue() {
        int zeros = 0;
        while (bit() == 0) {
            if (Overrun || ++zeros > 31) {
                Invalid = true;
                return 0;
            }
        }
        return zeros == 0 ? 0 : ((1u << zeros) - 1) + bits(zeros);
    }
    std::int32_t se() {
        const std::uint32_t code = ue();
        return code & 1 ? static_cast<std::int32_t>((code + 1) / 2) : -static_cast<std::int32_t>(code / 2);
    }

    std::size_t bytesUsed() const { return (At + 7) / 8; }
    bool overrun() const { return Overrun; }
    bool invalid() const { return Invalid; }

private:
    const std::uint8_t* Data;
    std::size_t Bits;
    std::size_t At = 0;
    bool Overrun = false;
    bool Invalid = false;
};

} // namespace korvath
