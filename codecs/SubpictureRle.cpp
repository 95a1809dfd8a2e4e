#include "SubpictureRle.h"

#include <bit>
#include <cstring>
#include <vector>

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
// the data read as zeros. Runs are decoded from this window, loaded again every three codes (it
// holds at least 57 bits, a code at most 18): the runs are the hot loop of converting a subtitle.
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

// One field, line after line, for the fault it holds (empty when none): the one named to the user.
template <bool Wide>
std::string fieldFault(const std::uint8_t* unit, std::size_t size, std::size_t start, int firstLine, int width,
                       int height) {
    const std::size_t endBit = size * 8;
    std::size_t at = start;
    for (int y = firstLine; y < height; y += 2) {
        if (at >= size) return "the pixel data ends before line " + std::to_string(y);
        std::size_t bit = at * 8;
        for (int x = 0; x < width;) {
            const Run run = Wide ? eightBitRun(bitWindow(unit, size, bit)) : twoBitRun(bitWindow(unit, size, bit));
            bit += run.Bits;
            if (bit > endBit) return "the pixel data ends in line " + std::to_string(y);
            const int length = run.Length == 0 ? width - x : run.Length;
            if (x + length > width) return "a run crosses the end of line " + std::to_string(y);
            x += length;
        }
        at = (bit + 7) / 8;
    }
    return {};
}

template <bool Wide>
std::string fieldsFault(const std::uint8_t* unit, std::size_t size, const SubpictureFields& fields,
                        const SubpictureImage& image) {
    std::string fault = fieldFault<Wide>(unit, size, fields.Top, 0, image.Width, image.Height);
    if (fault.empty()) fault = fieldFault<Wide>(unit, size, fields.Bottom, 1, image.Width, image.Height);
    return fault;
}

// One field read a window at a time, so that the two fields of a unit can be read side by side:
// each run's code waits for the one before it, and two independent chains keep the processor
// busier than one. It notes only that a fault occurred; fieldFault above names it.
template <bool Wide, bool Keep>
struct FieldReader {
    const std::uint8_t* Unit;
    std::size_t Size;
    int Width;
    int Height;
    std::vector<SubpictureRun>* Out;
    SubpictureRuns::Line* Lines;
    int Y;
    std::size_t Bit = 0;
    int X = 0;
    bool Done = false;
    bool Failed = false;

    void startLine(std::size_t at) {
        if (Y >= Height) {
            Done = true;
        } else if (at >= Size) {
            Done = Failed = true;
        } else {
            Bit = at * 8;
            X = 0;
            if constexpr (Keep) Lines[Y].First = static_cast<std::uint32_t>(Out->size());
        }
    }

    void step() {
        std::uint64_t window = bitWindow(Unit, Size, Bit);
        for (int code = 0; code < 3; ++code) {
            const Run run = Wide ? eightBitRun(window) : twoBitRun(window);
            window <<= run.Bits;
            Bit += run.Bits;
            const int length = run.Length == 0 ? Width - X : run.Length;
            if (Bit > Size * 8 || X + length > Width) {
                Done = Failed = true;
                return;
            }
            if constexpr (Keep) Out->push_back({static_cast<std::uint16_t>(length), run.Colour});
            X += length;
            if (X == Width) {
                if constexpr (Keep) Lines[Y].End = static_cast<std::uint32_t>(Out->size());
                Y += 2;
                startLine((Bit + 7) / 8);
                return;
            }
        }
    }
};

// Both fields side by side; the bottom field's runs go to runs->Bottom first and follow the top
// field's at the end. Returns false on a fault (runs then hold no meaning).
template <bool Wide, bool Keep>
bool readFieldsTogether(const std::uint8_t* unit, std::size_t size, const SubpictureFields& fields,
                        const SubpictureImage& image, SubpictureRuns* runs) {
    SubpictureRuns::Line* lines = Keep ? runs->Lines.data() : nullptr;
    FieldReader<Wide, Keep> top{unit, size, image.Width, image.Height, Keep ? &runs->Runs : nullptr, lines, 0};
    FieldReader<Wide, Keep> bottom{unit, size, image.Width, image.Height, Keep ? &runs->Bottom : nullptr, lines, 1};
    top.startLine(fields.Top);
    bottom.startLine(fields.Bottom);
    while (!top.Done && !bottom.Done) {
        top.step();
        bottom.step();
    }
    while (!top.Done) top.step();
    while (!bottom.Done) bottom.step();
    if (top.Failed || bottom.Failed) return false;
    if constexpr (Keep) {
        const auto offset = static_cast<std::uint32_t>(runs->Runs.size());
        runs->Runs.insert(runs->Runs.end(), runs->Bottom.begin(), runs->Bottom.end());
        for (std::size_t y = 1; y < runs->Lines.size(); y += 2) {
            runs->Lines[y].First += offset;
            runs->Lines[y].End += offset;
        }
    }
    return true;
}

} // namespace

std::string readFieldRuns(const std::uint8_t* unit, std::size_t size, const SubpictureFields& fields,
                          const SubpictureImage& image, SubpictureRuns* runs) {
    const bool wide = image.Layout == SubpictureLayout::EightBit;
    if (runs) {
        runs->Runs.clear();
        runs->Bottom.clear();
        runs->Lines.assign(static_cast<std::size_t>(image.Height), {});
    }
    const bool read = wide ? (runs ? readFieldsTogether<true, true>(unit, size, fields, image, runs)
                                   : readFieldsTogether<true, false>(unit, size, fields, image, runs))
                           : (runs ? readFieldsTogether<false, true>(unit, size, fields, image, runs)
                                   : readFieldsTogether<false, false>(unit, size, fields, image, runs));
    if (read) return {};
    // A damaged unit: read again field after field, for the fault a reader meets first.
    return wide ? fieldsFault<true>(unit, size, fields, image) : fieldsFault<false>(unit, size, fields, image);
}

} // namespace korvath
