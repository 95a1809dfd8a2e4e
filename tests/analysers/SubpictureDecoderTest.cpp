// The subpicture unit decoders: units built in code (2-bit by SpuBuilder, 8-bit by HdSpuBuilder),
// decoded back to the same bitmap, and damaged units refused with a reason, never read past.
#include "HdSpuBuilder.h"
#include "SpuBuilder.h"
#include "SubpictureColours.h"
#include "SubpictureUnit.h"

#include <gtest/gtest.h>

#include <utility>

namespace korvath {
namespace {

using test::Bytes;

// A bitmap whose every line is the same list of runs (length, colour); odd lines take the next
// colour, so the two fields differ.
struct Shape {
    const char* Name;
    // The lengths add up to the line's width. Neighbouring runs need different colours: the pixels
    // carry no run boundaries, so two equal neighbours would merge into one longer run and the
    // case would exercise another code length.
    std::vector<std::pair<int, int>> Runs;
    int Height;
    // Set for shapes with colours above 3, which two bits cannot hold; pixelsOf would fold them
    // into 0 to 3 and the named case would be lost.
    bool EightBitOnly = false;
};

int widthOf(const Shape& shape) {
    int width = 0;
    for (const auto& run : shape.Runs) width += run.first;
    return width;
}

// Gives one byte per pixel, line after line from the top, with no padding. The colour wraps at the
// layout's count: colour 3 on an odd line becomes 0 with 4 colours but 4 with 256, so the same
// shape can need a different code in each layout.
std::vector<std::uint8_t> pixelsOf(const Shape& shape, int colours) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < shape.Height; ++y)
        for (const auto& [length, colour] : shape.Runs)
            pixels.insert(pixels.end(), static_cast<std::size_t>(length), static_cast<std::uint8_t>((colour + y % 2) % colours));
    return pixels;
}

// UnitCutAtEveryByte picks its bitmap by position, as Shapes[5], so a row inserted before the 64
// to 255 runs changes what that test cuts.
const Shape Shapes[] = {
    {"a single pixel", {{1, 3}}, 1},
    {"single pixels of each colour", {{1, 0}, {1, 1}, {1, 2}, {1, 3}}, 2},
    {"runs of 1 to 3 (2-bit: 4-bit codes)", {{1, 1}, {2, 2}, {3, 3}, {3, 0}}, 4},
    {"runs of 4 to 15 (2-bit: 8-bit codes)", {{4, 1}, {15, 2}, {9, 0}}, 4},
    {"runs of 16 to 63 (2-bit: 12-bit codes)", {{16, 1}, {63, 3}}, 2},
    {"runs of 64 to 255 (2-bit: 16-bit codes)", {{64, 2}, {255, 1}, {3, 0}}, 2},
    {"a run to the end of the line (the fill code)", {{10, 1}, {290, 2}}, 3},
    {"an odd height", {{3, 1}, {4, 2}}, 5},
    {"width 1: every line padded", {{1, 2}}, 3},
    {"width 3: a line ends mid-byte", {{1, 1}, {1, 2}, {1, 3}}, 3},
    {"width 5: a line ends mid-byte", {{2, 1}, {3, 0}}, 7},
    {"8-bit: runs of 2 to 9 and of 10 to 136", {{2, 5}, {9, 6}, {10, 7}, {136, 8}}, 2, true},
    {"8-bit: a run over 136 split", {{137, 9}, {300, 10}, {1, 11}}, 2, true},
    {"8-bit: short (0-3) and long colours", {{1, 0}, {1, 3}, {1, 4}, {1, 255}, {2, 200}, {3, 2}}, 3, true},
};

struct Layout {
    const char* Name;
    SubpictureLayout Kind;
    // The modulus handed to pixelsOf, so that no pixel exceeds what the layout can store.
    int Colours;
};
constexpr Layout Layouts[] = {{"2-bit", SubpictureLayout::TwoBit, 4}, {"8-bit", SubpictureLayout::EightBit, 256}};

// Hides the two builders behind one signature so a test can loop over Layouts. The 2-bit builder
// takes a plain number as its stop date, so an absent stop turns into 0 there; the case without a
// stop is therefore built directly with HdSpuDisplay.
Bytes buildUnit(SubpictureLayout layout, int width, int height, const std::vector<std::uint8_t>& pixels, int x, int y,
                std::uint16_t start, std::optional<std::uint16_t> stop, bool forced) {
    if (layout == SubpictureLayout::TwoBit)
        return test::buildSubpictureUnit({width, height, pixels},
                                         {.X = x, .Y = y, .StartDate = start, .StopDate = stop.value_or(0), .Forced = forced});
    // Palette and contrast keep the builder's defaults, as the tests going through here look at
    // the bitmap, place, times and forced flag, not at the colours.
    test::HdSpuDisplay display;
    display.X = x;
    display.Y = y;
    display.StartDate = start;
    display.StopDate = stop;
    display.Forced = forced;
    return test::buildHdSubpictureUnit({width, height, pixels}, display);
}

TEST(SubpictureDecoder, RoundTripGivesTheSameBitmap) {
    for (const Layout& layout : Layouts) {
        for (const Shape& shape : Shapes) {
            if (shape.EightBitOnly && layout.Kind == SubpictureLayout::TwoBit) continue;
            const int width = widthOf(shape);
            const std::vector<std::uint8_t> pixels = pixelsOf(shape, layout.Colours);
            const Bytes unit = buildUnit(layout.Kind, width, shape.Height, pixels, 100, 900, 2, 90, false);
            const std::string where = std::string(layout.Name) + ", " + shape.Name;

            // The layout is not passed in: it has to be recognised from the unit's own bytes, and
            // the size must cover the whole unit.
            const std::optional<SubpictureUnitSize> size = subpictureUnitSize(unit.data(), unit.size());
            ASSERT_TRUE(size) << where;
            EXPECT_EQ(size->Layout, layout.Kind) << where;
            EXPECT_EQ(size->Size, unit.size()) << where;

            const SubpictureDecoded decoded = decodeSubpictureUnit(unit.data(), unit.size());
            // ASSERT leaves the test at once, so the dereference below never meets an empty Image;
            // the rows after a failing one are then not run.
            ASSERT_TRUE(decoded.Image) << where << ": " << decoded.Fault;
            const SubpictureImage& image = *decoded.Image;
            EXPECT_EQ(image.Layout, layout.Kind) << where;
            EXPECT_EQ(image.Width, width) << where;
            EXPECT_EQ(image.Height, shape.Height) << where;
            EXPECT_EQ(image.X, 100) << where;
            EXPECT_EQ(image.Y, 900) << where;
            // Because even and odd lines differ in colour, this comparison also catches fields
            // that are swapped or put back on the wrong lines.
            EXPECT_EQ(image.Pixels, pixels) << where;
            // A date in the unit counts steps of 1024 ticks: start 2 gives 2048 and stop 90 gives
            // 92160.
            EXPECT_EQ(image.StartTicks, 2u * 1024) << where;
            EXPECT_EQ(image.StopTicks, std::optional<std::uint32_t>(90u * 1024)) << where;
        }
    }
}

TEST(SubpictureDecoder, ForcedStartAndMissingStop) {
    const std::vector<std::uint8_t> pixels(8, 1);
    for (const Layout& layout : Layouts) {
        const Bytes forced = buildUnit(layout.Kind, 4, 2, pixels, 0, 0, 0, 10, true);
        const SubpictureDecoded decoded = decodeSubpictureUnit(forced.data(), forced.size());
        ASSERT_TRUE(decoded.Image) << layout.Name;
        EXPECT_TRUE(decoded.Image->Forced) << layout.Name;
    }
    test::HdSpuDisplay display;
    // Clears the stop explicitly, so the case does not depend on the builder's default.
    display.StopDate.reset();
    const Bytes endless = test::buildHdSubpictureUnit({4, 2, pixels}, display);
    const SubpictureDecoded decoded = decodeSubpictureUnit(endless.data(), endless.size());
    ASSERT_TRUE(decoded.Image);
    // A missing stop must stay an empty optional; a 0 would read as a real time.
    EXPECT_FALSE(decoded.Image->StopTicks);
    EXPECT_FALSE(decoded.Image->Forced);
}

// The 8-bit contrast byte is transparency (0x00 opaque), as ffmpeg's decoder reads it; the
// palette is BT.601 Y, Cr, Cb in that order, studio range.
TEST(SubpictureDecoder, EightBitPaletteAndAlpha) {
    test::HdSpuDisplay display;
    display.Palette[1] = {235, 128, 128}; // white
    display.Palette[2] = {81, 240, 90};   // BT.601 red
    display.Contrast[1] = 0x00;
    display.Contrast[2] = 0x80;
    // The four pixels only make a valid bitmap; the checks below read the palette, which is
    // converted independently of them.
    const Bytes unit = test::buildHdSubpictureUnit({2, 2, {1, 2, 0, 1}}, display);
    const SubpictureDecoded decoded = decodeSubpictureUnit(unit.data(), unit.size());
    ASSERT_TRUE(decoded.Image) << decoded.Fault;
    const std::array<Rgba, 256> palette = rgbaPalette(*decoded.Image);
    // Alpha is 255 minus the contrast byte, so 0x80 (128) gives 127, or 0x7F. Entry 0 is not set
    // here: its alpha of 0 rests on the builder's default contrast.
    EXPECT_EQ(palette[0].A, 0);
    EXPECT_EQ(palette[1], (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(palette[2].A, 0x7F);
    // The bounds leave room for rounding: Y 81, Cr 240, Cb 90 works out at about 254, 0, 0. With
    // Cr and Cb exchanged, red would drop to about 15 and the check would fail.
    EXPECT_GE(palette[2].R, 253);
    EXPECT_LE(palette[2].G, 2);
    EXPECT_LE(palette[2].B, 2);
}

TEST(SubpictureDecoder, TwoBitColoursAndContrast) {
    // Position i in both lists belongs to pixel value i. Contrast runs the other way from the
    // 8-bit layout, 0 being transparent and 15 opaque, and is scaled by 17: 8 becomes 136, or
    // 0x88. The colours are numbers that rgbaPalette looks up: 1 is white, 8 red, 10 blue.
    const Bytes unit = test::buildSubpictureUnit({2, 2, {0, 1, 2, 3}}, {.Colours = {0, 1, 8, 10}, .Contrast = {0, 15, 8, 15}});
    const SubpictureDecoded decoded = decodeSubpictureUnit(unit.data(), unit.size());
    ASSERT_TRUE(decoded.Image) << decoded.Fault;
    const std::array<Rgba, 256> palette = rgbaPalette(*decoded.Image);
    EXPECT_EQ(palette[0], (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(palette[1], (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(palette[2], (Rgba{255, 0, 0, 0x88}));
    EXPECT_EQ(palette[3], (Rgba{0, 0, 255, 255}));
}

// Damaged units: each gives a reason and no image.
struct Damage {
    const char* Name;
    Bytes Unit;
    // A part of the expected reason, searched for within the decoder's full text.
    const char* Fault;
};

// Takes the unit by value, so each row damages its own copy and the good unit stays intact for the
// next. at() throws on a wrong offset instead of writing outside the unit.
Bytes withByte(Bytes unit, std::size_t at, std::uint8_t value) {
    unit.at(at) = value;
    return unit;
}

// The top field moved to the unit's last byte.
Bytes lastByteAsField(Bytes unit, std::size_t offsetsAt) {
    const auto last = static_cast<std::uint32_t>(unit.size() - 1);
    // Writes the offset as four bytes, highest first: the shifts are 24, 16, 8 and 0.
    for (int i = 0; i < 4; ++i) unit.at(offsetsAt + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(last >> (24 - 8 * i));
    return unit;
}

std::vector<Damage> damagedUnits() {
    // 2-bit, width 4: an 8-bit code of length 5 runs past the line's end.
    const Bytes twoBitWrap = test::buildSubpictureUnit(4, 2, {0x15}, {0x41}, {});
    test::HdRleWriter top, bottom;
    top.run(5, 1);
    top.endLine();
    bottom.fill(1);
    bottom.endLine();
    const Bytes eightBitWrap = test::buildHdSubpictureUnit(4, 2, top.take(), bottom.take());
    const Bytes good = test::buildHdSubpictureUnit({4, 2, std::vector<std::uint8_t>(8, 1)});
    const Bytes goodTwoBit = test::buildSubpictureUnit({4, 2, std::vector<std::uint8_t>(8, 1)});
    // The 0x86 command's offsets: after 0x83 (768), 0x84 (256) and 0x85 (6) in the first sequence.
    const std::size_t firstSequence = (std::size_t{good[6]} << 24) | (std::size_t{good[7]} << 16) | (std::size_t{good[8]} << 8) | good[9];
    // Adds up to firstSequence + 1041: 6 bytes of date and next-sequence offset, 1 for the start
    // command, then each command byte with its data, and last the 0x86 byte itself. It holds only
    // while the builder writes the commands in this order.
    const std::size_t fieldOffsets = firstSequence + 6 + 1 + 1 + 768 + 1 + 256 + 1 + 6 + 1;
    // The changed bytes are high ones, so the offsets land far outside: 0x7F in the second-lowest
    // byte means at least 32512, in a unit of little more than 1 KB. The last row instead uses an
    // offset that is still inside, to get past that check and fail while reading pixels.
    return {
        {"2-bit: a run crosses the end of a line", twoBitWrap, "a run crosses the end of line 0"},
        {"8-bit: a run crosses the end of a line", eightBitWrap, "a run crosses the end of line 0"},
        {"8-bit: a field offset outside the unit", withByte(good, fieldOffsets + 2, 0x7F), "outside the unit"},
        {"2-bit: the control sequence offset outside the unit", withByte(goodTwoBit, 2, 0x7F), "outside the unit"},
        {"8-bit: the control sequence offset outside the unit", withByte(good, 6, 0x01), "outside the unit"},
        {"8-bit: no start command", withByte(good, firstSequence + 6, 0x02), "no control sequence starts the display"},
        {"8-bit: the pixel data runs out at the unit's end", lastByteAsField(good, fieldOffsets), "the pixel data ends in line 0"},
    };
}

TEST(SubpictureDecoder, DamagedUnitsAreRefusedWithTheirReason) {
    for (const Damage& damage : damagedUnits()) {
        const SubpictureDecoded decoded = decodeSubpictureUnit(damage.Unit.data(), damage.Unit.size());
        EXPECT_FALSE(decoded.Image) << damage.Name;
        EXPECT_NE(decoded.Fault.find(damage.Fault), std::string::npos) << damage.Name << ": " << decoded.Fault;
    }
}

// A unit cut at every byte, with its size field saying the cut size, is refused or decoded
// without reading outside the copy (the sanitized build checks the reads).
TEST(SubpictureDecoder, UnitCutAtEveryByte) {
    // Four colours for both layouts, so one bitmap of 322 by 2 pixels serves both.
    const std::vector<std::uint8_t> pixels = pixelsOf(Shapes[5], 4);
    for (const Layout& layout : Layouts) {
        const Bytes unit = buildUnit(layout.Kind, widthOf(Shapes[5]), Shapes[5].Height, pixels, 0, 0, 0, 10, false);
        // The 8-bit offset has four bytes, 6 to 9; the lower two are enough for a unit under 64
        // KB.
        const std::size_t controlAt = layout.Kind == SubpictureLayout::TwoBit ? (std::size_t{unit[2]} << 8 | unit[3])
                                                                            : (std::size_t{unit[8]} << 8 | unit[9]);
        // Starts at 0, an empty vector whose data() may be null, and stops before the full length,
        // so each piece lacks at least one byte.
        for (std::size_t cut = 0; cut < unit.size(); ++cut) {
            Bytes piece(unit.begin(), unit.begin() + static_cast<std::ptrdiff_t>(cut));
            // Whatever the size field says, the decoder has only these bytes.
            const SubpictureDecoded whole = decodeSubpictureUnit(piece.data(), piece.size());
            // The size field still gives the full length, which is more than the piece holds, so
            // every cut must be refused.
            EXPECT_FALSE(whole.Image) << layout.Name << " cut at " << cut;
            // Shorter pieces cannot hold even the date and next offset of the first control
            // sequence. Skipping them also ensures that the size bytes written below exist.
            if (cut < controlAt + 4) continue;
            if (layout.Kind == SubpictureLayout::TwoBit) {
                piece[0] = static_cast<std::uint8_t>(cut >> 8);
                piece[1] = static_cast<std::uint8_t>(cut);
            } else {
                // Only the lower half of the four-byte size changes; the upper half is already 0
                // in a unit this small.
                piece[4] = static_cast<std::uint8_t>(cut >> 8);
                piece[5] = static_cast<std::uint8_t>(cut);
            }
            const SubpictureDecoded shortened = decodeSubpictureUnit(piece.data(), piece.size());
            // Either outcome is allowed, since a cut may lose only later commands. An image that
            // does come back must be complete, never partly filled.
            if (shortened.Image) {
                EXPECT_EQ(shortened.Image->Pixels, pixels) << layout.Name << " cut at " << cut;
            }
        }
    }
}

} // namespace
} // namespace korvath
