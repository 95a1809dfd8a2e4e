// Where a stream's time line jumps, judged as its packets come: the video's B-frames and a short
// start judged as nothing, a gap or an overlap where the bytes place it, and a fresh start of
// every stream with the video no jump of the others.
#include "TimeLineJumps.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvath::runs {
namespace {

constexpr Ticks Packet = Ticks::fromMs(32);
constexpr std::uint64_t PacketBytes = 768;

// An audio stream's packets: one every 32 ms of 768 bytes, `jump` added from packet `at` on.
std::vector<TimeLineJump> audioJumps(TimeLineWatch& watch, int packets, int at, Ticks jump, Pts32 start = Pts32(90000)) {
    std::vector<TimeLineJump> found;
    for (int i = 0; i < packets; ++i) {
        const Pts32 pts = start + Ticks(Packet.count() * i) + (i >= at ? jump : Ticks());
        if (auto j = watch.feed(pts, static_cast<std::uint64_t>(i) * PacketBytes)) found.push_back(*j);
    }
    return found;
}

TEST(TimeLineJumps, AGapOrAnOverlapBeyondTheLargestStepIsAJump) {
    const struct {
        const char* Name;
        int At;
        Ticks Jump;
        bool Found;
    } cases[] = {
        {"a gap of 480 ms", 40, Ticks::fromMs(480), true},
        {"an overlap of 300 ms", 40, Ticks::fromMs(-300), true},
        {"a gap within a packet and 2 ms", 40, Ticks::fromMs(33), false},
        {"a gap before the stream shows its steps", 10, Ticks::fromMs(480), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        RunTimeLine run;
        TimeLineWatch watch(run, false);
        const std::vector<TimeLineJump> found = audioJumps(watch, 80, c.At, c.Jump);
        ASSERT_EQ(found.size(), c.Found ? 1u : 0u);
        if (c.Found) {
            EXPECT_EQ(found[0].Placed, c.Jump) << "from where the bytes before end";
            EXPECT_FALSE(found[0].AtJoin);
        }
    }
}

TEST(TimeLineJumps, VideoInDecodingOrderGoesBackAndForthWithoutAJump) {
    RunTimeLine run;
    TimeLineWatch video(run, true);
    const Ticks frame = Ticks::fromMs(40);
    for (int group = 0; group < 60; group += 3)
        for (const int shown : {group + 2, group, group + 1})
            EXPECT_FALSE(video.feed(Pts32(90000) + Ticks(frame.count() * shown), 0));
    EXPECT_EQ(run.VideoShift, Ticks());
}

TEST(TimeLineJumps, StreamsThatStartAfreshWithTheVideoDoNotJump) {
    RunTimeLine run;
    TimeLineWatch video(run, true), audio(run, false);
    const Ticks restart = Ticks::fromSeconds(10);
    for (int i = 0; i < 80; ++i) {
        const Ticks moved = i >= 40 ? restart : Ticks();
        if (i == 40) run.Pass = 1;
        EXPECT_FALSE(video.feed(Pts32(90000) + Ticks(Packet.count() * i) + moved, 0));
        EXPECT_FALSE(audio.feed(Pts32(90000) + Ticks(Packet.count() * i) + moved, static_cast<std::uint64_t>(i) * PacketBytes)) << i;
    }
    EXPECT_NEAR(run.VideoShift.exactMs(), restart.exactMs(), 1);

    // The audio later by 480 ms more than the video at a second fresh start: that is its jump.
    run.Pass = 2;
    EXPECT_FALSE(video.feed(Pts32(90000) + Ticks(Packet.count() * 80) + restart + restart, 0));
    const auto jump = audio.feed(Pts32(90000) + Ticks(Packet.count() * 80) + restart + restart + Ticks::fromMs(480), 80 * PacketBytes);
    ASSERT_TRUE(jump);
    EXPECT_NEAR(jump->Placed.exactMs(), 480, 1);
    EXPECT_TRUE(jump->AtJoin);
}

} // namespace
} // namespace korvath::runs
