// A DVD track's name as people read it: its language, its kind and its format.
#include "DvdTitleSource.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace korvath::disc
