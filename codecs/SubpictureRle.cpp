#include "SubpictureRle.h"

#include "BitReader.h"

namespace korvath {

namespace {

// One run: Length 0 fills the rest of the line.
struct Run {
    int Length = 0;
    std::uint8_t Colour = 0;
};

// 2-bit: the run length and colour in 4, 8, 12 or 16 bits; a 16-bit code of length 0 fills the line.
Run twoBitRun(BitReader& in) {
    std::uint32_t code = in.bits(4);
    for (int nibbles = 1; nibbles < 4 && code < (1u << (2 * nibbles)); ++nibbles) code = code << 4 | in.bits(4);
    return {static_cast<int>(code >> 2), static_cast<std::uint8_t>(code & 3)};
}

// 8-bit: a single pixel or a run, a 2- or 8-bit colour, a 3-bit (2-9) or 7-bit (10-136) length;
// a 7-bit length of 0 fills the line.
Run eightBitRun(BitReader& in) {
    const bool run = in.bit() != 0;
    const bool longColour = in.bit() != 0;
    const auto colour = static_cast<std::uint8_t>(in.bits(longColour ? 8 : 2));
    if (!run) return {1, colour};
    if (in.bit() == 0) return {static_cast<int>(in.bits(3)) + 2, colour};
    const int length = static_cast<int>(in.bits(7));
    return {length == 0 ? 0 : length + 9, colour};
}

std::string decodeField(const std::uint8_t* unit, std::size_t size, std::size_t start, int firstLine,
                        SubpictureImage& image) {
    const bool wide = image.Layout == SubpictureLayout::EightBit;
    std::size_t at = start;
    for (int y = firstLine; y < image.Height; y += 2) {
        if (at >= size) return "the pixel data ends before line " + std::to_string(y);
        BitReader in(unit + at, size - at);
        std::uint8_t* line = image.Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width);
        for (int x = 0; x < image.Width;) {
            const Run run = wide ? eightBitRun(in) : twoBitRun(in);
            if (in.overrun()) return "the pixel data ends in line " + std::to_string(y);
            const int length = run.Length == 0 ? image.Width - x : run.Length;
            if (x + length > image.Width) return "a run crosses the end of line " + std::to_string(y);
            for (int i = 0; i < length; ++i) line[x + i] = run.Colour;
            x += length;
        }
        at += in.bytesUsed();
    }
    return {};
}

} // namespace

std::string decodeFields(const std::uint8_t* unit, std::size_t size, const SubpictureFields& fields,
                         SubpictureImage& image) {
    image.Pixels.assign(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height), 0);
    std::string fault = decodeField(unit, size, fields.Top, 0, image);
    if (fault.empty()) fault = decodeField(unit, size, fields.Bottom, 1, image);
    return fault;
}

} // namespace korvath
