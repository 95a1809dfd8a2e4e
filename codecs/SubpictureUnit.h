#pragma once
// A subpicture unit decoded into what its display control sequences say: a bitmap of palette
// indices, its colours and transparency, its place on the screen and when it shows.
//
// Two layouts exist. The DVD's (2-bit pixels, 16-bit offsets) starts with its non-zero size; the
// HD DVD's (8-bit pixels, 32-bit offsets) starts with two zero bytes and then its 32-bit size.
// A unit is told by these bytes of its own, never by the stream id that carried it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvath {

enum class SubpictureLayout { TwoBit, EightBit };

// The unit's size from its first bytes (header included), or nothing while fewer bytes than its
// header are at hand. A size that cannot hold the header counts as 0: no unit.
struct SubpictureUnitSize {
    SubpictureLayout Layout = SubpictureLayout::TwoBit;
    std::size_t Size = 0;
};
std::optional<SubpictureUnitSize> subpictureUnitSize(const std::uint8_t* data, std::size_t available);

// The largest screen a subpicture is shown on; a display area beyond it is refused, so drawing a
// unit costs at most this many pixels. A 2-bit unit (720x480 or 720x576 on a DVD) may be placed
// on the same plane.
inline constexpr int MaxScreenWidth = 1920;
inline constexpr int MaxScreenHeight = 1080;

// The largest unit such a screen can use. A 2-bit unit's size field has 16 bits. An 8-bit unit
// codes a pixel alone in at most 10 bits (a run flag, a colour flag, an 8-bit colour; a run of
// two takes 14), each line ends on a byte, and its control sequences hold a palette (768
// bytes), contrast tables (256 bytes each, several for a fade) and a few small commands: 64 KiB
// leaves room for many.
inline constexpr std::size_t MaxTwoBitUnitSize = 0xFFFF;
inline constexpr std::size_t HdUnitHeaderSize = 10;
inline constexpr std::size_t MaxHdPixelBytes = std::size_t{MaxScreenHeight} * ((MaxScreenWidth * 10 + 7) / 8);
inline constexpr std::size_t MaxHdControlBytes = 64 * 1024;
inline constexpr std::size_t MaxSubpictureUnitSize = HdUnitHeaderSize + MaxHdPixelBytes + MaxHdControlBytes;
static_assert(MaxSubpictureUnitSize > MaxTwoBitUnitSize);
static_assert(MaxSubpictureUnitSize == 2'657'546);

// The delays of the control sequences count in units of 1024 ticks of the 90 kHz clock.
constexpr std::uint32_t SubpictureDelayTicks = 1024;

// The sources disagree on what the 8-bit contrast byte means. This program follows ffmpeg's
// decoder (BDSup2Sub agrees): the byte is transparency, 0x00 opaque and 0xFF clear.
constexpr bool HdContrastIsTransparency = true;
constexpr std::uint8_t hdOpacity(std::uint8_t contrast) {
    return HdContrastIsTransparency ? static_cast<std::uint8_t>(255 - contrast) : contrast;
}

struct SubpictureImage {
    SubpictureLayout Layout = SubpictureLayout::TwoBit;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels; // palette indices, row by row (0-3 for a 2-bit unit)

    // 2-bit: the entry of the disc's 16-colour table and the contrast (0 clear - 15 opaque) per
    // pixel value, as SET_COLOR and SET_CONTR give them.
    std::array<std::uint8_t, 4> Clut{};
    std::array<std::uint8_t, 4> Contrast{};
    // 8-bit: Y, Cr, Cb and the opacity (0 clear - 255 opaque) of each of the 256 entries.
    struct HdEntry {
        std::uint8_t Y = 16, Cr = 128, Cb = 128, Alpha = 0;
    };
    std::array<HdEntry, 256> Palette{};

    bool Forced = false; // started by the forced start command
    // After the unit's time stamp, in 90 kHz ticks.
    std::uint32_t StartTicks = 0;
    std::optional<std::uint32_t> StopTicks; // none when no sequence stops the display
};

struct SubpictureDecoded {
    std::optional<SubpictureImage> Image;
    std::string Fault; // why there is no image: the unit is skipped
};

// Decodes one whole unit (size bytes as subpictureUnitSize gave). Never reads outside it.
SubpictureDecoded decodeSubpictureUnit(const std::uint8_t* unit, std::size_t size);

// A unit's pixels as the runs its fields code, before they are drawn: converting to PGS (whose code
// is run based too) or checking a unit that is copied as it is needs no bitmap.
struct SubpictureRun {
    std::uint16_t Length = 0; // pixels; a fill code is resolved to the pixels it fills
    std::uint8_t Colour = 0;
};
struct SubpictureRuns {
    struct Line {
        std::uint32_t First = 0; // index in Runs
        std::uint32_t End = 0;
    };
    std::vector<SubpictureRun> Runs; // in the order of the fields: lines 0, 2, ... then 1, 3, ...
    std::vector<Line> Lines;         // one per line of the image, top to bottom
    std::vector<SubpictureRun> Bottom; // room for the decoder: the bottom field read alongside the top
};

// Decodes the unit as decodeSubpictureUnit does, with the same faults, but leaves image.Pixels
// empty: the runs go into runs, or are only checked when runs is null. image and runs are filled
// anew; passing the same ones for every unit reuses their memory.
std::string decodeSubpictureRuns(const std::uint8_t* unit, std::size_t size, SubpictureImage& image,
                                 SubpictureRuns* runs);
// Draws the runs into image.Pixels (image.Width x image.Height).
void drawSubpictureRuns(const SubpictureRuns& runs, SubpictureImage& image);

} // namespace korvath
