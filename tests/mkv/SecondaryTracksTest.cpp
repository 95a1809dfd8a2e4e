// A secondary clip's streams as tracks: its audio as commentary tracks at the clip's title time
// plus their distance from the EVO's first time stamp, after the title's audio; the rest left out.
#include "SecondaryTracks.h"

#include "StreamCodes.h"

#include <gtest/gtest.h>

namespace korvath::mkv {
namespace {

StreamSummary written(CodeSpace space, std::uint8_t code, std::uint32_t firstPts, const std::string& output,
                      const std::string& caption) {
    StreamSummary stream;
    stream.Record.Entry = findStreamCode(space, code);
    stream.Record.Code = code;
    stream.Record.FirstPts = Pts32(firstPts);
    stream.Caption = caption;
    stream.Output = output;
    return stream;
}

TEST(SecondaryTracks, AudioAtTheClipsTimeTheRestLeftOut) {
    SecondaryRun secondary;
    secondary.Part = {"/disc/HVDVD_TS/COMMENT.EVO", 600, {"COMMENT.EVO", "00:00:00:15", "Director", "fr"}};
    // The audio streams come before the video's first time stamp and after it; the EVO's
    // first time stamp is the earliest of all.
    secondary.Run.Streams = {written(CodeSpace::StreamId, 0xE0, 500000, "w/v.mpv", "MPEG-2.stream.0"),
                             written(CodeSpace::SubStreamId, 0x80, 500000 + 18045, "w/a.ac3", "DD.stream.00"),
                             written(CodeSpace::SubStreamId, 0x81, 500000 - 9000, "w/b.ac3", "DD.stream.01"),
                             written(CodeSpace::SubStreamId, 0x20, 500000, "w/s", "Subpicture.00")};
    for (const StreamSummary& stream : secondary.Run.Streams) secondary.Run.Outputs.push_back({*stream.Output, 100});
    secondary.Run.Outputs.back() = {"w/s", 100, true, {{"w/s.sup", 50}}};
    std::vector<std::string> notes;
    std::vector<MuxTrack> tracks = secondaryTracks({secondary}, notes);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].Path, "w/a.ac3");
    EXPECT_EQ(tracks[0].Name, "Director");
    EXPECT_EQ(tracks[0].Language, "fr");
    EXPECT_TRUE(tracks[0].Flags.Commentary);
    EXPECT_EQ(tracks[0].SyncMs, 901); // 600 ms, and 27045 ticks after the earliest: 300.5 ms
    EXPECT_NEAR(*tracks[0].StartMs, 900.5, 1e-9);
    EXPECT_EQ(tracks[1].SyncMs, 600);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "COMMENT.EVO: MPEG-2.stream.0 is left out: only a secondary clip's audio is made into tracks",
                         "COMMENT.EVO: DD.stream.00 is the commentary track \"Director\" from 00:00:00.901",
                         "COMMENT.EVO: DD.stream.01 is the commentary track \"Director\" from 00:00:00.600",
                         "COMMENT.EVO: Subpicture.00 is left out: only a secondary clip's audio is made into tracks"}));

    std::vector<MuxTrack> title(3);
    title[0].Kind = TrackKind::Video;
    title[1].Kind = TrackKind::Audio;
    title[2].Kind = TrackKind::Subtitle;
    addAfterAudio(title, std::move(tracks));
    ASSERT_EQ(title.size(), 5u);
    EXPECT_EQ(title[2].Path, "w/a.ac3");
    EXPECT_EQ(title[3].Path, "w/b.ac3");
    EXPECT_EQ(title[4].Kind, TrackKind::Subtitle);
}

} // namespace
} // namespace korvath::mkv
