/*
 * Converts subpicture colours between studio-range YCbCr and RGB, and builds the RGBA palette of a
 * decoded image. Both conversions take their weights from one coefficient pair per matrix, so a
 * colour sent there and back changes only by rounding and clamping. The palette is either looked
 * up in the caller's 16-colour table or converted entry by entry, depending on the image's layout.
 */
#include "SubpictureColours.h"

#include <algorithm>
#include <cmath>

namespace korvath {

namespace {

struct Coefficients {
    double Kr, Kb;
};
constexpr Coefficients coefficientsOf(ColourMatrix matrix) {
    return matrix == ColourMatrix::Bt601 ? Coefficients{0.299, 0.114} : Coefficients{0.2126, 0.0722};
}

// Rounding and clamping come before the narrowing cast, so a result outside 0-255 saturates
// instead of wrapping.
std::uint8_t clamp8(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

} // namespace

Rgba rgbOf(std::uint8_t y, std::uint8_t cb, std::uint8_t cr, ColourMatrix matrix) {
    const auto [kr, kb] = coefficientsOf(matrix);
    const double kg = 1 - kr - kb;
    // Stretches 16-235 to 0-255: 235 gives 219 * 255 / 219 = 255.
    const double luma = (y - 16) * 255.0 / 219.0;
    const double pb = (cb - 128) * 255.0 / 224.0;
    const double pr = (cr - 128) * 255.0 / 224.0;
    const double r = luma + 2 * (1 - kr) * pr;
    const double b = luma + 2 * (1 - kb) * pb;
    // Solves luma = kr * r + kg * g + kb * b for green, so r and b must still be unclamped here.
    const double g = (luma - kr * r - kb * b) / kg;
    return {clamp8(r), clamp8(g), clamp8(b), 255};
}

YCbCr yCbCrOf(const Rgba& colour, ColourMatrix matrix) {
    const auto [kr, kb] = coefficientsOf(matrix);
    const double luma = kr * colour.R + (1 - kr - kb) * colour.G + kb * colour.B;
    const double pb = (colour.B - luma) / (2 * (1 - kb));
    const double pr = (colour.R - luma) / (2 * (1 - kr));
    return {clamp8(16 + luma * 219.0 / 255.0), clamp8(128 + pb * 224.0 / 255.0), clamp8(128 + pr * 224.0 / 255.0)};
}

const std::array<Rgba, 16> DefaultDvdClut = {{
    {0, 0, 0, 255}, {255, 255, 255, 255}, {128, 128, 128, 255}, {64, 64, 64, 255},
    {192, 192, 192, 255}, {32, 32, 32, 255}, {224, 224, 224, 255}, {96, 96, 96, 255},
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255},
    {0, 255, 255, 255}, {255, 0, 255, 255}, {160, 160, 160, 255}, {16, 16, 16, 255},
}};

std::array<Rgba, 256> rgbaPalette(const SubpictureImage& image, const DvdClut& clut) {
    std::array<Rgba, 256> palette{};
    if (image.Layout == SubpictureLayout::TwoBit) {
        for (std::size_t i = 0; i < 4; ++i) {
            palette[i] = clut[image.Clut[i] & 0xF];
            // Spreads 0-15 over 0-255: 15 * 0x11 = 255. It follows the colour copy, which
            // overwrites A as well.
            palette[i].A = static_cast<std::uint8_t>(image.Contrast[i] * 0x11);
        }
        return palette;
    }
    for (std::size_t i = 0; i < 256; ++i) {
        const SubpictureImage::HdEntry& entry = image.Palette[i];
        palette[i] = rgbOf(entry.Y, entry.Cb, entry.Cr, HdPaletteMatrix);
        palette[i].A = entry.Alpha;
    }
    return palette;
}

} // namespace korvath
