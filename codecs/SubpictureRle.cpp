#include "SubpictureRle.h"

#include <bit>
#include <cstring>

namespace korvath {

namespace {

std::uint64_t byteSwapped(std::uint64_t value) {
#if defined(__GNUC__)
    return __builtin_bswap64(value);
#else
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i, value >>= 8) swapped = swapped << 8 | (value & 0xFF);
    return swapped;
#endif
}

// One run: Length 0 fills the rest of the line. Bits is the size of its code.
struct Run {
    int Length = 0;
    std::uint8_t Colour = 0;
    unsigned Bits = 0;
};

// The 64 bits of data from bit position bit on, most significant bit first; bits past the end of
// the data read as zeros. Runs are decoded from this window, refilled when it may hold less than
// one code: the runs are the hot loop of converting a subtitle.
std::uint64_t bitWindow(const std::uint8_t* data, std::size_t size, std::size_t bit) {
    const std::size_t byte = bit / 8;
    std::uint64_t word = 0;
    if (byte + 8 <= size) {
        std::memcpy(&word, data + byte, sizeof word);
        if constexpr (std::endian::native == std::endian::little) word = byteSwapped(word);
    } else {
        for (std::size_t i = 0; i < 8; ++i) word = word << 8 | (byte + i < size ? data[byte + i] : 0u);
    }
    return word << (bit % 8);
}

// 2-bit: the run length and colour in 4, 8, 12 or 16 bits (a code takes another nibble while its
// value is below 4, 16, 64); a 16-bit code of length 0 fills the line. Without branches (the
// lengths of a subtitle's runs follow no pattern a branch predictor learns), and with the code's
// size taken from the window itself: the next code waits only for that size.
Run twoBitRun(std::uint64_t window) {
    const unsigned bits = 4 * (1u + (window < (std::uint64_t{0x4000} << 48)) + (window < (std::uint64_t{0x1000} << 48)) +
                               (window < (std::uint64_t{0x0400} << 48)));
    const auto value = static_cast<std::uint32_t>(window >> (64 - bits));
    return {static_cast<int>(value >> 2), static_cast<std::uint8_t>(value & 3), bits};
}

// 8-bit: a single pixel or a run, a 2- or 8-bit colour, a 3-bit (2-9) or 7-bit (10-136) length;
// a 7-bit length of 0 fills the line. Both colour forms are read from the window at once and the
// right one picked, without branches, as for the 2-bit codes.
Run eightBitRun(std::uint64_t window) {
    const bool run = (window >> 63) != 0;
    const bool longColour = ((window >> 62) & 1) != 0;
    // After a 2-bit colour the length fields start at bit 59, after an 8-bit one at bit 53.
    const unsigned at = longColour ? 53 : 59;
    const auto colour = static_cast<std::uint8_t>(longColour ? (window >> 54) & 0xFF : (window >> 60) & 3);
    const bool longLength = ((window >> at) & 1) != 0;
    const int shortLength = static_cast<int>((window >> (at - 3)) & 7) + 2;
    const int coded = static_cast<int>((window >> (at - 7)) & 0x7F);
    const int length = !run ? 1 : longLength ? (coded == 0 ? 0 : coded + 9) : shortLength;
    const unsigned bits = (longColour ? 10u : 4u) + (run ? (longLength ? 8u : 4u) : 0u);
    return {length, colour, bits};
}

template <bool Wide, bool Keep>
std::string readField(const std::uint8_t* unit, std::size_t size, std::size_t start, int firstLine, int width,
                      int height, SubpictureRuns* runs) {
    const std::size_t endBit = size * 8;
    std::size_t at = start;
    for (int y = firstLine; y < height; y += 2) {
        if (at >= size) return "the pixel data ends before line " + std::to_string(y);
        std::size_t bit = at * 8;
        if constexpr (Keep) runs->Lines[static_cast<std::size_t>(y)].First = static_cast<std::uint32_t>(runs->Runs.size());
        for (int x = 0; x < width;) {
            // A window holds at least 57 bits: three codes, then it is loaded again.
            std::uint64_t window = bitWindow(unit, size, bit);
            for (int code = 0; code < 3 && x < width; ++code) {
                const Run run = Wide ? eightBitRun(window) : twoBitRun(window);
                window <<= run.Bits;
                bit += run.Bits;
                if (bit > endBit) return "the pixel data ends in line " + std::to_string(y);
                const int length = run.Length == 0 ? width - x : run.Length;
                if (x + length > width) return "a run crosses the end of line " + std::to_string(y);
                if constexpr (Keep) runs->Runs.push_back({static_cast<std::uint16_t>(length), run.Colour});
                x += length;
            }
        }
        if constexpr (Keep) runs->Lines[static_cast<std::size_t>(y)].End = static_cast<std::uint32_t>(runs->Runs.size());
        at = (bit + 7) / 8;
    }
    return {};
}

template <bool Wide, bool Keep>
std::string readFields(const std::uint8_t* unit, std::size_t size, const SubpictureFields& fields,
                       const SubpictureImage& image, SubpictureRuns* runs) {
    std::string fault = readField<Wide, Keep>(unit, size, fields.Top, 0, image.Width, image.Height, runs);
    if (fault.empty()) fault = readField<Wide, Keep>(unit, size, fields.Bottom, 1, image.Width, image.Height, runs);
    return fault;
}

} // namespace

std::string readFieldRuns(const std::uint8_t* unit, std::size_t size, const SubpictureFields& fields,
                          const SubpictureImage& image, SubpictureRuns* runs) {
    const bool wide = image.Layout == SubpictureLayout::EightBit;
    if (!runs) return wide ? readFields<true, false>(unit, size, fields, image, runs)
                           : readFields<false, false>(unit, size, fields, image, runs);
    runs->Runs.clear();
    runs->Lines.assign(static_cast<std::size_t>(image.Height), {});
    return wide ? readFields<true, true>(unit, size, fields, image, runs)
                : readFields<false, true>(unit, size, fields, image, runs);
}

} // namespace korvath
