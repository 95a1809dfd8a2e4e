// A DVD title on the XPL page: its tracks name the boxes their streams fill, with the language
// (even an unknown one) and the kind in the caption, as the tree shows them.
#include "DvdPage.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

TEST(DvdPageTitle, CaptionsNameTheBoxLanguageAndKind) {
    disc::DvdTitle title;
    title.Wide = true;
    title.Standard = disc::DvdVideoStandard::Pal;
    // The slot follows from the stream code, not from Number: the rows below expect 0x80 in slot
    // 0, 0xC1 in slot 1 and 0x8A in slot 2, which is the low three bits of each code. The first
    // track leaves Format, Channels and Kind at their defaults, and its row pins these as AC-3,
    // two channels and no kind in the caption.
    title.Audio = {{.Number = 1, .StreamCode = 0x80, .Language = "en"},
                   {.Number = 2, .StreamCode = 0xC1, .Format = disc::DvdAudioFormat::Mpeg1, .Channels = 1, .Language = "und",
                    .Kind = disc::DvdTrackKind::VisuallyImpaired},
                   {.Number = 3, .StreamCode = 0x8A, .Format = disc::DvdAudioFormat::Dts, .Channels = 6, .Language = "de",
                    .Kind = disc::DvdTrackKind::Commentary}};
    // The codes are the two ends of the range: 0x20 gives slot 0, and 0x3F gives 0x3F - 0x20 = 31.
    title.Subtitles = {{.Number = 1, .StreamCode = 0x20, .Language = "fr"},
                       {.Number = 2, .StreamCode = 0x3F, .Language = "und", .Forced = true, .Commentary = true}};
    const XplTitle page = dvdPageTitle(title);

    struct Row {
        StreamGroup Group;
        int Slot;
        const char* Caption;
        const char* Description;
    } rows[] = {
        {StreamGroup::Video, 0, "MPEG-2.stream.0", "PAL 16:9"},
        {StreamGroup::Audio, 0, "DD.stream.00.en", "en AC-3 2ch"},
        {StreamGroup::Audio, 1, "MPA.stream.01.und.VisuallyImpaired", "und MPEG-1 1ch"},
        {StreamGroup::Audio, 2, "DTSHD.stream.02.de.Commentary", "de DTS 6ch"},
        {StreamGroup::Subpicture, 0, "Subpicture.00.fr", "fr"},
        {StreamGroup::Subpicture, 31, "Subpicture.31.und.Forced.Commentary", "und"},
    };
    // Fatal on a mismatch, because the loop indexes page.Tracks by row. There are six rows for
    // five tracks, as the video row comes from Wide and Standard.
    ASSERT_EQ(page.Tracks.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].Caption);
        EXPECT_EQ(page.Tracks[i].Group, rows[i].Group);
        EXPECT_EQ(page.Tracks[i].Slot, rows[i].Slot);
        EXPECT_EQ(page.Tracks[i].Caption, rows[i].Caption);
        EXPECT_EQ(page.Tracks[i].Description, rows[i].Description);
        EXPECT_TRUE(page.Tracks[i].HasBox);
    }
}

} // namespace
} // namespace korvath
