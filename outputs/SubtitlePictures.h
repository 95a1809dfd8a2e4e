#pragma once
// Subtitles as pictures: each one a PNG file with transparency (STEM.0001.png, ...), and a timing
// list (STEM.txt) with the start, end and position of every picture, for OCR tools and for
// looking. The PNG files are made by libpng.

#include "EngineHost.h"
#include "OutputFile.h"
#include "SubpictureColours.h"
#include "SubpictureUnit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvath {

class SubtitlePictures {
public:
    // clut: the colours of 2-bit units.
    SubtitlePictures(std::string stem, MessageLog& log, const DvdClut& clut = DefaultDvdClut)
        : Stem(std::move(stem)), Log(log), Clut(clut) {}

    // Writes one picture; returns why it could not (empty on success).
    [[nodiscard]] std::string add(const SubpictureImage& image, std::uint32_t start, std::optional<std::uint32_t> stop);
    // Closes the timing list.
    void finish();
    // The timing list's path once it is made, else empty. Each picture is a whole file of its own.
    std::string listPath() const { return List ? List->path() : std::string(); }

private:
    std::string Stem;
    MessageLog& Log;
    DvdClut Clut;
    std::unique_ptr<OutputFile> List;
    int Count = 0;
};

// The image as a PNG file's bytes (8-bit RGBA); empty when this build has no PNG writer.
std::vector<std::uint8_t> pngOf(const SubpictureImage& image, const DvdClut& clut = DefaultDvdClut);
// Its pixels as RGBA, row by row.
std::vector<std::uint8_t> rgbaPixels(const SubpictureImage& image, const DvdClut& clut = DefaultDvdClut);
// A time on the 90 kHz clock as HH:MM:SS.mmm.
std::string subtitleTime(std::uint32_t ticks);

} // namespace korvath
