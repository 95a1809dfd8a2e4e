#pragma once
// The colours of a decoded subpicture as red, green, blue and opacity.
//
// An 8-bit unit carries Y, Cr, Cb. The sources disagree on the matrix; this program follows
// ffmpeg's decoder: BT.601 with studio range (Y 16-235). A 2-bit unit only names entries of a
// 16-colour table that the stream does not carry: DefaultDvdClut stands in for it.

#include "SubpictureUnit.h"

#include <array>
#include <cstdint>

namespace korvath {

struct Rgba {
    std::uint8_t R = 0, G = 0, B = 0, A = 0;
    bool operator==(const Rgba&) const = default;
};

enum class ColourMatrix { Bt601, Bt709 };
constexpr ColourMatrix HdPaletteMatrix = ColourMatrix::Bt601;

// Studio-range Y, Cb, Cr to RGB and back.
Rgba rgbOf(std::uint8_t y, std::uint8_t cb, std::uint8_t cr, ColourMatrix matrix);
struct YCbCr {
    std::uint8_t Y = 16, Cb = 128, Cr = 128;
};
YCbCr yCbCrOf(const Rgba& colour, ColourMatrix matrix);

// The 16 colours assumed for a 2-bit unit's table (RGB): black, white, greys and the primaries.
extern const std::array<Rgba, 16> DefaultDvdClut;
// The table a 2-bit unit's entries name: a DVD's palette from its IFO, else DefaultDvdClut.
using DvdClut = std::array<Rgba, 16>;

// The image's palette as RGBA, one entry per pixel value (4 or 256 used); a 2-bit unit's
// entries are looked up in clut.
std::array<Rgba, 256> rgbaPalette(const SubpictureImage& image, const DvdClut& clut = DefaultDvdClut);

} // namespace korvath
