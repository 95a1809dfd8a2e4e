#pragma once
// 8-bit subpictures as a Blu-ray PGS stream (.sup): per subtitle one display set (composition,
// window, palette, object and end segments) at its start, and a clearing set (a composition
// without objects) at its stop. Every segment carries its 13-byte "PG" header with the PTS and a
// zero DTS, which is what mkvmerge and ffmpeg read.

#include "OutputFile.h"
#include "SubpictureColours.h"
#include "SubpictureUnit.h"

#include <array>
#include <cstdint>
#include <optional>

namespace korvath {

class PgsWriter {
public:
    static constexpr int CanvasWidth = 1920;
    static constexpr int CanvasHeight = 1080;

    explicit PgsWriter(ByteSink& out) : Out(out) {}

    // Shows image from start until stop (90 kHz ticks on the output's time line). An image that
    // does not fit the canvas is refused with the reason; the caller reports it.
    [[nodiscard]] std::string show(const SubpictureImage& image, std::uint32_t start, std::optional<std::uint32_t> stop);
    // The same from the image's runs (image.Pixels is not read): the same bytes, without a bitmap.
    [[nodiscard]] std::string show(const SubpictureImage& image, const SubpictureRuns& runs, std::uint32_t start,
                                   std::optional<std::uint32_t> stop);
    // Writes the last clearing set.
    void finish();
    // Gives back the scratch memory a large subtitle left (see giveBackLargeScratch).
    void trimScratch();

private:
    void clear(std::uint32_t pts);
    void segmentHeader(std::uint8_t type, std::uint32_t pts, std::size_t payloadSize);
    void segment(std::uint8_t type, std::uint32_t pts, const std::vector<std::uint8_t>& payload);
    const std::array<Rgba, 256>& rgbaOf(const SubpictureImage& image);
    const std::vector<std::uint8_t>& paletteSegment(const std::array<Rgba, 256>& palette);

    ByteSink& Out;
    std::uint16_t CompositionNumber = 0;
    // The stop of the subtitle on screen: written when the next one starts later, or at the end.
    std::optional<std::uint32_t> PendingClear;
    std::vector<std::uint8_t> Segment; // reused
    std::vector<std::uint8_t> Rle;     // reused
    SubpictureRuns PixelRuns;          // reused by the bitmap form of show
    // A stream's units mostly share one palette: its conversions are kept for the next unit.
    std::optional<std::array<SubpictureImage::HdEntry, 256>> RgbaFrom;
    std::array<Rgba, 256> Rgba8{};
    std::optional<std::array<Rgba, 256>> PaletteFrom;
    std::vector<std::uint8_t> PaletteBytes;
};

// The PGS run-length code of a bitmap of palette indices, line by line.
std::vector<std::uint8_t> encodePgsRle(const std::uint8_t* pixels, int width, int height);

} // namespace korvath
