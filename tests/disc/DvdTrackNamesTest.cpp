// A DVD track's name as people read it: its language, its kind and its format; and the box its
// stream fills, as the demux run names it.
#include "DvdBoxes.h"
#include "DvdTitleSource.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvath::disc {
namespace {

TEST(DvdTrackNames, LanguageKindAndFormat) {
    struct Case {
        DvdAudioTrack Track;
        const char* Name;
    } cases[] = {
        {{.Number = 1, .Format = DvdAudioFormat::Ac3, .Channels = 2, .Language = "en"}, "English (AC-3 2.0)"},
        {{.Number = 2, .Format = DvdAudioFormat::Ac3, .Channels = 1, .Language = "de", .Kind = DvdTrackKind::Commentary},
         "German, commentary (AC-3 1.0)"},
        {{.Number = 3, .Format = DvdAudioFormat::Dts, .Channels = 6, .Language = "fr", .Kind = DvdTrackKind::VisuallyImpaired},
         "French, visually impaired (DTS 5.1)"},
        {{.Number = 4, .Format = DvdAudioFormat::Lpcm, .Channels = 2, .Language = "und"}, "Audio 4 (LPCM 2.0)"},
        {{.Number = 5, .Format = DvdAudioFormat::Mpeg1, .Channels = 2, .Language = "xx"}, "xx (MPEG-1 2.0)"}, // no name known
    };
    for (const Case& c : cases) EXPECT_EQ(dvdAudioName(c.Track), c.Name);
    EXPECT_EQ(dvdSubtitleName({.Number = 2, .Language = "en", .Forced = true}), "English, forced (VobSub)");
    EXPECT_EQ(dvdSubtitleName({.Number = 3, .Language = "und", .Commentary = true}), "Subtitle 3, commentary (VobSub)");
}

// The first and last stream of each format, as a VOB's packs carry them.
TEST(DvdBoxes, EachFormatsStreamsNameTheBoxOfTheirSlot) {
    struct Case {
        DvdAudioFormat Format;
        std::uint8_t Code;
        int Slot;
        const char* Name;
    } cases[] = {
        {DvdAudioFormat::Ac3, 0x80, 0, "DD.stream.00"},     {DvdAudioFormat::Ac3, 0x87, 7, "DD.stream.07"},
        {DvdAudioFormat::Dts, 0x88, 0, "DTSHD.stream.00"},  {DvdAudioFormat::Dts, 0x8F, 7, "DTSHD.stream.07"},
        {DvdAudioFormat::Lpcm, 0xA0, 0, "LPCM.stream.00"},  {DvdAudioFormat::Lpcm, 0xA7, 7, "LPCM.stream.07"},
        {DvdAudioFormat::Mpeg1, 0xC0, 0, "MPA.stream.00"},  {DvdAudioFormat::Mpeg2, 0xC7, 7, "MPA.stream.07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const DvdBox box = dvdAudioBox({.StreamCode = c.Code, .Format = c.Format});
        EXPECT_EQ(box.Group, StreamGroup::Audio);
        EXPECT_EQ(box.Slot, c.Slot);
        EXPECT_EQ(box.Name, c.Name);
    }
    for (const auto& [code, slot, name] : {std::tuple{0x20, 0, "Subpicture.00"}, std::tuple{0x3F, 31, "Subpicture.31"}}) {
        const DvdBox box = dvdSubtitleBox({.StreamCode = static_cast<std::uint8_t>(code)});
        EXPECT_EQ(box.Group, StreamGroup::Subpicture);
        EXPECT_EQ(box.Slot, slot);
        EXPECT_EQ(box.Name, name);
    }
    const DvdBox video = dvdVideoBox();
    EXPECT_EQ(video.Group, StreamGroup::Video);
    EXPECT_EQ(video.Slot, 0);
    EXPECT_EQ(video.Name, "MPEG-2.stream.0");
}

TEST(DvdBoxes, ACodeNoBoxTakesIsAnError) {
    // AC-3's sub-stream ids end at 0x87; MPEG audio is read by stream id, where 0x80 is none.
    for (const DvdAudioTrack& track : {DvdAudioTrack{.StreamCode = 0x90, .Format = DvdAudioFormat::Ac3},
                                       DvdAudioTrack{.StreamCode = 0x80, .Format = DvdAudioFormat::Mpeg1}}) {
        try {
            dvdAudioBox(track);
            ADD_FAILURE() << "no error for " << int(track.StreamCode);
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(" is none the demuxer takes"), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace korvath::disc
