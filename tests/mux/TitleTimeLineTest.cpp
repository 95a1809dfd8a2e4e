// Where the title's time line puts the frames of a video and an audio track at the joins and
// jumps a disc has: time stamps that go on (a gap kept, an overlap trimmed at the later side's
// first frame), that start afresh (after the video before, or where the title says), a stamp
// that goes back a little away from a join, audio that begins before the video.

#include "TitleTimeLine.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvath::mux {
namespace {

constexpr Ticks VideoFrame(3600), AudioFrame(2880); // 25 frames a second; AC-3's 32 ms
constexpr std::size_t Video = 0, Audio = 1;

struct Feeder {
    TitleTimeLine Line{{TrackKind::Video, TrackKind::Audio}};
    // Frames of both tracks from `start` (their source's clock) for `length`, interleaved by
    // time, the audio `audioAfter` after the video; the first of each marked after a join.
    void stretch(Pts32 start, Ticks length, bool afterJoin = false, Ticks audioAfter = Ticks()) {
        Ticks video, audio = audioAfter;
        bool firstVideo = afterJoin, firstAudio = afterJoin;
        while (video < length || audio < length) {
            const bool videoNext = video <= audio ? video < length : audio >= length;
            MuxFrame frame;
            frame.Duration = videoNext ? VideoFrame : AudioFrame;
            Ticks& at = videoNext ? video : audio;
            frame.Times.Pts = start + at;
            frame.AfterJoin = std::exchange(videoNext ? firstVideo : firstAudio, false);
            Line.take(videoNext ? Video : Audio, std::move(frame));
            at += frame.Duration;
        }
    }
    // Every frame's time on the title's clock, by track.
    std::vector<std::vector<Ticks>> placed() {
        Line.finish();
        std::vector<PlacedFrame> frames;
        Line.release(frames, true);
        std::vector<std::vector<Ticks>> times(2);
        for (const PlacedFrame& frame : frames) times[frame.Track].push_back(frame.Pts);
        return times;
    }
};

const Pts32 Start(900000);
const Ticks Stretch = Ticks::fromMs(960); // 24 video frames, 30 audio frames

struct JoinCase {
    const char* Name;
    std::function<void(Feeder&)> Feed; // a stretch, then the join and a stretch more
    Ticks VideoGoesOn, AudioGoesOn;    // where the later stretch's first frames play
    std::size_t VideoLeftOut, AudioLeftOut;
    std::vector<TimeLineEvent::Kind> Events;
    std::size_t MoreAudio = 0; // frames the later stretch's audio has beyond 30
};

TEST(TitleTimeLine, PlacesWhatFollowsAJoinOrAJump) {
    using Kind = TimeLineEvent::Kind;
    const Ticks after = Stretch;
    const JoinCase cases[] = {
        {"a part whose time stamps go on",
         [](Feeder& f) { f.stretch(Start, Stretch), f.Line.beginPart({}), f.stretch(Start + Stretch, Stretch); }, after, after, 0, 0, {}},
        {"a gap of 480 ms at a join of files",
         [](Feeder& f) {
             f.stretch(Start, Stretch), f.Line.join(), f.stretch(Start + Stretch + Ticks::fromMs(480), Stretch, true);
         },
         after + Ticks::fromMs(480), after + Ticks::fromMs(480), 0, 0, {Kind::Gap, Kind::Gap}},
        // The earlier stretch's frames from 640 ms on make way for the later stretch's.
        {"an overlap of 320 ms at a join of files",
         [](Feeder& f) { f.stretch(Start, Stretch), f.Line.join(), f.stretch(Start + Ticks::fromMs(640), Stretch, true); },
         Ticks::fromMs(640), Ticks::fromMs(640), 8, 10, {Kind::Overlap, Kind::Overlap}},
        {"a part whose time stamps start afresh",
         [](Feeder& f) { f.stretch(Start, Stretch), f.Line.beginPart({}), f.stretch(Pts32(1000), Stretch); }, after, after, 0, 0,
         {Kind::NewTimeLine}},
        {"a part that starts afresh where the title says, a second later",
         [](Feeder& f) {
             f.stretch(Start, Stretch), f.Line.beginPart({Stretch + Ticks(TicksPerSecond)}), f.stretch(Pts32(1000), Stretch);
         },
         after + Ticks(TicksPerSecond), after + Ticks(TicksPerSecond), 0, 0, {Kind::NewTimeLine, Kind::Gap, Kind::Gap}},
        // A DVD cell of another VOB inside one pass: no join is said, the stamps jump back.
        {"a cell that starts afresh where the title's cells say",
         [](Feeder& f) {
             f.Line.timeLinesStartAt({Ticks::fromMs(970)});
             f.stretch(Start, Stretch), f.stretch(Pts32(1000), Stretch);
         },
         Ticks::fromMs(970), Ticks::fromMs(970), 0, 0, {Kind::NewTimeLine}},
        // Its stretch's audio starts 40 ms before its video, two frames more: the later side of an
        // overlap: the earlier stretch's last two audio frames, which play past its first, make way.
        {"a part whose audio starts before its video, its time stamps starting afresh",
         [](Feeder& f) {
             f.stretch(Start, Stretch), f.Line.beginPart({}), f.stretch(Pts32(1000), Stretch, false, Ticks::fromMs(-40));
         },
         after, after - Ticks::fromMs(40), 0, 2, {Kind::NewTimeLine, Kind::Overlap}, 2},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Feeder f;
        c.Feed(f);
        const auto times = f.placed();
        ASSERT_EQ(times[Video].size(), 48 - c.VideoLeftOut);
        ASSERT_EQ(times[Audio].size(), 60 + c.MoreAudio - c.AudioLeftOut);
        EXPECT_EQ(times[Video].front(), Ticks());
        EXPECT_EQ(times[Video][24 - c.VideoLeftOut], c.VideoGoesOn);
        EXPECT_EQ(times[Audio][30 - c.AudioLeftOut], c.AudioGoesOn);
        std::vector<Kind> events;
        for (const TimeLineEvent& event : f.Line.events()) events.push_back(event.What);
        EXPECT_EQ(events, c.Events);
        EXPECT_EQ(f.Line.placement(Video).LeftOut, c.VideoLeftOut);
        EXPECT_EQ(f.Line.placement(Audio).LeftOut, c.AudioLeftOut);
    }
}

// A stamp a little back from where the frames before end, away from a join, is no frame's: the
// frame follows on. Audio that begins before the video plays before the title's 0.
TEST(TitleTimeLine, PassesOverAStampThatGoesBackAndKeepsEarlyAudio) {
    Feeder f;
    f.stretch(Start, Stretch, false, Ticks::fromMs(-5));
    MuxFrame late;
    late.Duration = VideoFrame;
    late.Times.Pts = Start + (Stretch - Ticks::fromMs(30)); // 30 ms before the frame before ends
    f.Line.take(Video, std::move(late));
    const auto times = f.placed();
    ASSERT_EQ(times[Video].size(), 25u);
    EXPECT_EQ(times[Video].back(), Stretch);
    EXPECT_EQ(times[Audio].front(), Ticks::fromMs(-5));
    EXPECT_EQ(f.Line.earliest(), Ticks::fromMs(-5));
    EXPECT_TRUE(f.Line.events().empty());
}

} // namespace
} // namespace korvath::mux
