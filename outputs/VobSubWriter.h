#pragma once
// 2-bit subpictures as a VobSub pair: the units unchanged in the 2048-byte packs of a program
// stream (.sub), and the index (.idx) that gives the screen size, the 16-colour table, the
// track's sub-stream number and each unit's time and place in the .sub.

#include "OutputFile.h"
#include "SubpictureColours.h"
#include "SubpictureUnit.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korvath {

class VobSubWriter {
public:
    static constexpr std::size_t PackSize = 2048;

    // index: the sub-stream number (0-31), which readers match against the packets' sub-stream id;
    // clut: the 16 colours the index's palette line gives.
    VobSubWriter(ByteSink& sub, int index, const DvdClut& clut = DefaultDvdClut) : Sub(sub), Index(index), Clut(clut) {}

    // One unit (its bytes as the disc holds them) at pts (90 kHz on the output's time line);
    // image is its decoded form, for the screen size.
    void add(const std::uint8_t* unit, std::size_t size, std::uint32_t pts, const SubpictureImage& image);
    // The index text for what was added.
    std::string indexText() const;

private:
    ByteSink& Sub;
    int Index;
    DvdClut Clut;
    std::uint64_t Written = 0;
    struct Entry {
        std::uint32_t Pts;
        std::uint64_t FilePos;
    };
    std::vector<Entry> Entries;
    int Right = 0;  // the furthest column and line any unit reaches
    int Bottom = 0;
    std::vector<std::uint8_t> Pack; // reused
};

// The index's header lines (the first line, size and the 16-colour table), which Matroska keeps
// as a VobSub track's codec private data.
std::string vobSubIndexHeader(int width, int height, const DvdClut& clut = DefaultDvdClut);
// "palette: rrggbb, ..." for the 16 colours (no line end).
std::string vobSubPaletteLine(const std::array<Rgba, 16>& colours);

} // namespace korvath
