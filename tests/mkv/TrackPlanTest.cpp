// The tracks taken from a demux run's summary: every output with data becomes a track, in
// kind and slot order; a stream that shared its slot is a track of its own, named as its box
// would be, with its own delay.
#include "TrackPlan.h"

#include "StreamCodes.h"

#include <gtest/gtest.h>

namespace korvath::mkv {
namespace {

StreamSummary stream(CodeSpace space, std::uint8_t code, int slot, std::uint32_t firstPts, std::string output,
                     std::optional<std::string> caption, bool sharesSlot = false) {
    StreamSummary summary;
    summary.Record.Entry = findStreamCode(space, code);
    summary.Record.Code = code;
    summary.Record.Slot = slot;
    summary.Record.FirstPts = firstPts;
    summary.Record.SharesSlot = sharesSlot;
    summary.Detected = true;
    summary.Caption = std::move(caption);
    summary.Output = std::move(output);
    return summary;
}

bool anyFile(const std::string&) { return true; }

TEST(TrackPlan, AStreamSharingItsSlotIsATrackOfItsOwn) {
    RunSummary run;
    // Met in this order on the disc: the DTS track before the video.
    run.Streams = {
        stream(CodeSpace::SubStreamId, 0x80, 0, 90000 + 3600, "out/VTS_01_1.DD.stream.00.mpa", "DD.stream.00"),
        stream(CodeSpace::SubStreamId, 0x88, 0, 90000 + 7200, "out/VTS_01_1.DTSHD.stream.00.mpa", std::nullopt, true),
        stream(CodeSpace::StreamId, 0xE0, 0, 90000, "out/VTS_01_1.MPEG-2.stream.0.mpv", "MPEG-2.stream.0"),
    };
    for (const StreamSummary& s : run.Streams) run.Outputs.push_back({*s.Output, 1000});

    std::vector<std::string> notes;
    const std::vector<MuxTrack> tracks = planTracks({run}, nullptr, anyFile, notes);
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0].Kind, TrackKind::Video);
    EXPECT_EQ(tracks[1].Name, "DD.stream.00");
    EXPECT_EQ(tracks[1].SyncMs, 40);
    EXPECT_EQ(tracks[2].Path, "out/VTS_01_1.DTSHD.stream.00.mpa");
    EXPECT_EQ(tracks[2].Name, "DTSHD.stream.00");
    EXPECT_EQ(tracks[2].SyncMs, 80);
    EXPECT_TRUE(notes.empty());
}

} // namespace
} // namespace korvath::mkv
