// The IFO fields as values, written from the DVD's tables: times, stream codes, kinds,
// languages, subpicture shapes, palette colours, and the byte ranges of a sector span.

#include "DvdStreams.h"
#include "DvdTime.h"
#include "DvdVobSpace.h"

#include <gtest/gtest.h>

namespace korvath::disc {
namespace {

TEST(DvdTables, TimesCountFramesAtTheirRate) {
    struct Case {
        DvdTime Time;
        DvdVideoStandard Standard;
        Ticks Expected;
    };
    const Case cases[] = {
        // 30-frame rate: each frame 1001/30000 s, 3003 ticks.
        {{0x00, 0x00, 0x01, 0xC0 | 0x06}, DvdVideoStandard::Ntsc, Ticks(36 * 3003)},
        {{0x01, 0x59, 0x59, 0xC0 | 0x29}, DvdVideoStandard::Ntsc, Ticks(((1 * 3600 + 59 * 60 + 59) * 30 + 29) * 3003)},
        // 25-frame rate: 3600 ticks a frame.
        {{0x00, 0x01, 0x00, 0x40 | 0x24}, DvdVideoStandard::Pal, Ticks((60 * 25 + 24) * 3600)},
        // The rate bits win over the title set's standard; without them the standard counts.
        {{0x00, 0x00, 0x02, 0x40}, DvdVideoStandard::Ntsc, Ticks(50 * 3600)},
        {{0x00, 0x00, 0x02, 0x00}, DvdVideoStandard::Pal, Ticks(50 * 3600)},
        {{0x00, 0x00, 0x02, 0x80}, DvdVideoStandard::Ntsc, Ticks(60 * 3003)},
        // A digit past 9 counts as its value: no failure, no negative time.
        {{0x00, 0x00, 0x0F, 0xC0}, DvdVideoStandard::Ntsc, Ticks(15 * 30 * 3003)},
    };
    for (const Case& c : cases) EXPECT_EQ(dvdTimeTicks(c.Time, c.Standard), c.Expected) << int(c.Time.Second) << " " << int(c.Time.Frames);
    // Cells add up exactly: 1800 frames of NTSC are 60.06 s.
    Ticks total;
    for (int i = 0; i < 50; ++i) total += dvdTimeTicks({0, 0, 0x01, 0xC0 | 0x06}, DvdVideoStandard::Ntsc);
    EXPECT_EQ(total, Ticks::fromMs(60060));
}

TEST(DvdTables, AudioStreamCodesFormatsAndKinds) {
    // Every format value and stream number: the demuxer's code, or left out with a note.
    for (int format = 0; format < 8; ++format)
        for (int stream = 0; stream < 128; ++stream) {
            std::string note;
            const auto track = dvdAudioTrack(1, {static_cast<std::uint8_t>(format), 5, 0x656E, 1},
                                             static_cast<std::uint16_t>(0x8000 | stream << 8), note);
            const int first = format == 0 ? 0x80 : format == 2 || format == 3 ? 0xC0 : format == 4 ? 0xA0 : format == 6 ? 0x88 : -1;
            if (first < 0 || stream > 7) {
                EXPECT_FALSE(track) << format << " " << stream;
                EXPECT_NE(note, "");
                continue;
            }
            ASSERT_TRUE(track) << format << " " << stream;
            EXPECT_EQ(track->StreamCode, first + stream);
            EXPECT_EQ(track->Channels, 6);
            EXPECT_EQ(track->Language, "en");
            EXPECT_EQ(note, "");
        }
    std::string note;
    EXPECT_FALSE(dvdAudioTrack(1, {}, 0x0100, note)); // not in this chain
    const std::pair<std::uint8_t, DvdTrackKind> kinds[] = {{0, DvdTrackKind::Normal}, {1, DvdTrackKind::Normal},
                                                           {2, DvdTrackKind::VisuallyImpaired}, {3, DvdTrackKind::Commentary},
                                                           {4, DvdTrackKind::Commentary}, {5, DvdTrackKind::Normal}};
    for (const auto& [extension, kind] : kinds) EXPECT_EQ(dvdAudioTrack(1, {0, 1, 0, extension}, 0x8000, note)->Kind, kind);
}

TEST(DvdTables, Languages) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0x656E, "en"}, {0x4445, "de"}, {0x6672, "fr"}, {0x0000, "und"}, {0xFFFF, "und"}, {0x3132, "und"}, {0x6500, "und"}, {0xE96E, "und"},
    };
    for (const auto& [code, language] : cases) EXPECT_EQ(dvdLanguage(code), language) << std::hex << code;
}

TEST(DvdTables, SubpictureShapesForcedAndCommentary) {
    // 4:3 stream 1, wide 2, letterbox 3, pan-scan 4.
    const std::uint32_t control = 0x80000000u | 1u << 24 | 2u << 16 | 3u << 8 | 4u;
    const auto narrow = dvdSubtitleTrack(1, {0x6672, 0, 1}, control, false);
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->StreamCode, 0x21);
    EXPECT_EQ(narrow->Shape, DvdSubpictureShape::FourThree);
    const auto wide = dvdSubtitleTrack(2, {0x6672, 0, 1}, control, true);
    EXPECT_EQ(wide->StreamCode, 0x22);
    EXPECT_EQ(wide->ShapeCodes, (std::array<std::uint8_t, 4>{0x21, 0x22, 0x23, 0x24}));
    EXPECT_EQ(otherShapesLine(*wide), "subtitle 2 (fr): stream 0x22 (wide); 4:3 0x21, letterbox 0x23, pan-scan 0x24 left out");
    EXPECT_EQ(otherShapesLine(*dvdSubtitleTrack(1, {}, 0x85050505u, true)), "");
    EXPECT_FALSE(dvdSubtitleTrack(1, {}, 0x01020304u, false)); // not in this chain
    struct Marks {
        std::uint8_t LanguageExtension, CodeExtension;
        bool Forced, Commentary;
    };
    const Marks marks[] = {{0, 1, false, false}, {0, 9, true, false}, {9, 0, true, false}, {9, 9, true, false},
                           {0, 13, false, true}, {0, 14, false, true}, {0, 15, false, true}, {0, 12, false, false}, {0, 16, false, false}};
    for (const Marks& m : marks) {
        const auto track = dvdSubtitleTrack(1, {0x656E, m.LanguageExtension, m.CodeExtension}, 0x80000000u, false);
        EXPECT_EQ(track->Forced, m.Forced) << int(m.LanguageExtension) << " " << int(m.CodeExtension);
        EXPECT_EQ(track->Commentary, m.Commentary) << int(m.CodeExtension);
    }
}

TEST(DvdTables, PaletteAsStudioRangeBt601) {
    std::array<std::uint32_t, 16> entries{};
    entries[0] = 0x108080; // black
    entries[1] = 0xEB8080; // white
    entries[2] = 0xD29210; // yellow, as dvdauthor writes FFFF00
    entries[3] = 0x296EF0; // blue, as dvdauthor writes 0000FF
    entries[4] = 0xFFFFFF; // past white: clamped
    entries[5] = 0x000000; // below black: clamped
    const std::array<Rgba, 16> colours = dvdPaletteRgb(entries);
    EXPECT_EQ(colours[0], (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(colours[1], (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(colours[2], (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(colours[3], (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(colours[4].R, 255);
    EXPECT_EQ(colours[4].B, 255);
    EXPECT_EQ(colours[5].R, 0);
    EXPECT_EQ(colours[5].G, 136); // Cr and Cb far below 128 make green
}

TEST(DvdTables, SectorsAsRangesOfTheVobFiles) {
    // Three files of 10, 5 (and half a sector, not counted) and 4 sectors.
    const DvdVobSpace space = DvdVobSpace::ofFiles({{"1.VOB", 10 * 2048}, {"2.VOB", 5 * 2048 + 1024}, {"3.VOB", 4 * 2048}});
    EXPECT_EQ(space.sectors(), 19u);
    struct Case {
        std::uint32_t First, Last;
        SourceRanges Expected;
    };
    const Case cases[] = {
        {0, 0, {{"1.VOB", 0, 2048}}},
        {0, 9, {{"1.VOB", 0, 10 * 2048}}},
        {9, 10, {{"1.VOB", 9 * 2048, 2048}, {"2.VOB", 0, 2048}}},
        {10, 14, {{"2.VOB", 0, 5 * 2048}}},
        {8, 15, {{"1.VOB", 8 * 2048, 2 * 2048}, {"2.VOB", 0, 5 * 2048}, {"3.VOB", 0, 2048}}},
        {18, 18, {{"3.VOB", 3 * 2048, 2048}}},
    };
    for (const Case& c : cases) EXPECT_EQ(space.ranges(c.First, c.Last), c.Expected) << c.First << "-" << c.Last;
    EXPECT_THROW(space.ranges(18, 19), std::runtime_error);
    EXPECT_THROW(space.ranges(5, 4), std::runtime_error);
    EXPECT_THROW(space.ranges(0xFFFFFFFF, 0xFFFFFFFF), std::runtime_error);
}

} // namespace
} // namespace korvath::disc
