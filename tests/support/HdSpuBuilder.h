#pragma once
// Builds an HD DVD 8-bit subpicture unit in code: the 32-bit header, two run-length coded fields
// and two display control sequences (show with palette, contrast, area and field offsets; then
// hide). Also a bit writer for hand-made lines, so a test can write codes no encoder would.

#include "PsBuilder.h"

#include <array>
#include <cstdint>
#include <optional>

namespace korvath::test {

// 8-bit colour indices, row by row.
struct HdSpuBitmap {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

struct HdSpuDisplay {
    int X = 0;
    int Y = 0;
    std::uint16_t StartDate = 0;
    std::optional<std::uint16_t> StopDate = std::uint16_t{88};
    // Y, Cr, Cb per entry; the default is a grey ramp (entry i: Y = 16 + i * 219 / 255).
    std::array<std::array<std::uint8_t, 3>, 256> Palette = greyRamp();
    // Contrast bytes as the unit holds them (0x00 opaque, 0xFF clear); the default: entry 0 clear.
    std::array<std::uint8_t, 256> Contrast = entryZeroClear();
    bool Forced = false;

    static std::array<std::array<std::uint8_t, 3>, 256> greyRamp();
    static std::array<std::uint8_t, 256> entryZeroClear();
};

// Writes 8-bit run-length codes most significant bit first.
class HdRleWriter {
public:
    void pixel(std::uint8_t colour);
    void run(int length, std::uint8_t colour); // 2 to 136
    void fill(std::uint8_t colour);             // to the end of the line
    void endLine();                             // byte alignment
    Bytes take() { return std::move(Out); }

private:
    void colour(std::uint8_t colour);
    void bits(std::uint32_t value, int count);
    Bytes Out;
    int Used = 8; // bits used in Out.back()
};

// The code of one line as an encoder writes it: runs over 136 split, a run to the line's end over
// 136 as the fill code.
Bytes encodeHdLine(const std::uint8_t* pixels, int width);

// A unit from a bitmap, or from fields coded by hand (lines 0, 2, ... and 1, 3, ...).
Bytes buildHdSubpictureUnit(const HdSpuBitmap& bitmap, const HdSpuDisplay& display = {});
Bytes buildHdSubpictureUnit(int width, int height, const Bytes& top, const Bytes& bottom, const HdSpuDisplay& display = {});

} // namespace korvath::test
