/*
 * Takes a subpicture unit from raw bytes to a bitmap in stages. The size and layout come from the
 * first bytes, then the control sequences give area and field offsets, and these let the runs be
 * read. Drawing is a separate last step, so decodeSubpictureRuns can serve callers that need no
 * bitmap.
 */
#include "SubpictureUnit.h"

#include "SubpictureControl.h"
#include "SubpictureRle.h"

#include <cstring>

namespace korvath {

namespace {

std::uint32_t be16(const std::uint8_t* p) { return std::uint32_t{p[0]} << 8 | p[1]; }
std::uint32_t be32(const std::uint8_t* p) { return be16(p) << 16 | be16(p + 2); }

} // namespace

std::optional<SubpictureUnitSize> subpictureUnitSize(const std::uint8_t* data, std::size_t available) {
    if (available < 2) return std::nullopt;
    // A non-zero first word is itself the size; zero means a 32-bit size follows, so six bytes are
    // needed.
    if (be16(data) != 0) {
        const std::size_t size = be16(data);
        return SubpictureUnitSize{SubpictureLayout::TwoBit, size < 4 ? 0 : size};
    }
    if (available < 6) return std::nullopt;
    const std::size_t size = be32(data + 2);
    return SubpictureUnitSize{SubpictureLayout::EightBit, size < 10 ? 0 : size};
}

SubpictureDecoded decodeSubpictureUnit(const std::uint8_t* unit, std::size_t size) {
    SubpictureImage image;
    SubpictureRuns runs;
    std::string fault = decodeSubpictureRuns(unit, size, image, &runs);
    if (!fault.empty()) return {std::nullopt, fault};
    drawSubpictureRuns(runs, image);
    return {std::move(image), {}};
}

std::string decodeSubpictureRuns(const std::uint8_t* unit, std::size_t size, SubpictureImage& image,
                                 SubpictureRuns* runs) {
    // Carries the pixel buffer across the reset, so its capacity survives while every other field
    // returns to its default.
    std::vector<std::uint8_t> pixels = std::move(image.Pixels);
    pixels.clear();
    image = SubpictureImage{};
    image.Pixels = std::move(pixels);
    const std::optional<SubpictureUnitSize> header = subpictureUnitSize(unit, size);
    if (!header || header->Size == 0 || header->Size > size) return "the unit is cut short";
    image.Layout = header->Layout;
    SubpictureFields fields;
    // Passes the unit's own size, so bytes after it are ignored. The order matters: this call
    // needs Layout, and readFieldRuns needs the area and offsets it fills in.
    std::string fault = readControlSequences(unit, header->Size, image, fields);
    if (!fault.empty()) return fault;
    return readFieldRuns(unit, header->Size, fields, image, runs);
}

void drawSubpictureRuns(const SubpictureRuns& runs, SubpictureImage& image) {
    const auto width = static_cast<std::size_t>(image.Width);
    image.Pixels.assign(width * static_cast<std::size_t>(image.Height), 0);
    // Nothing is bounds checked here: runs must come from a successful decode of this same image,
    // where each line's lengths add up to Width.
    for (std::size_t y = 0; y < runs.Lines.size(); ++y) {
        std::uint8_t* pixel = image.Pixels.data() + y * width;
        for (std::uint32_t i = runs.Lines[y].First; i < runs.Lines[y].End; ++i) {
            std::memset(pixel, runs.Runs[i].Colour, runs.Runs[i].Length);
            pixel += runs.Runs[i].Length;
        }
    }
}

} // namespace korvath
