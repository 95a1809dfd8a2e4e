#pragma once
// Builds a DVD subpicture unit in code: the unit size, the run-length coded bitmap (two
// interlaced fields) and two display control sequences (show with colours, contrast and area;
// then hide).

#include "PsBuilder.h"

#include <array>
#include <cstdint>

namespace korvath::test {

// Two-bit colour indices (0 to 3), row by row.
struct SpuBitmap {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;

    // A deterministic picture with runs of every code length: a frame, a diagonal and stripes.
    static SpuBitmap pattern(int width, int height);
};

struct SpuDisplay {
    int X = 0;
    int Y = 0;
    // Dates of the two control sequences, in units of 1024 / 90000 s after the unit's PTS.
    std::uint16_t StartDate = 0;
    std::uint16_t StopDate = 88; // about one second
    std::array<std::uint8_t, 4> Colours{0, 1, 2, 3};   // palette entry per index
    std::array<std::uint8_t, 4> Contrast{0, 15, 15, 15}; // alpha per index
    bool Forced = false;
};

Bytes buildSubpictureUnit(const SpuBitmap& bitmap, const SpuDisplay& display = {});
// A unit from fields coded by hand (lines 0, 2, ... and 1, 3, ...), for codes no encoder writes.
Bytes buildSubpictureUnit(int width, int height, const Bytes& top, const Bytes& bottom, const SpuDisplay& display = {});

// The run-length code of one line (byte aligned).
Bytes encodeSpuLine(const std::uint8_t* pixels, int width);

} // namespace korvath::test
