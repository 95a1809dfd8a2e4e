// The 90 kHz clock: distances between time stamps taken across the wrap at 2^32, and the one
// rounding to milliseconds, halves away from zero either side of zero.
#include "Ticks.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

TEST(Ticks, DistancesBetweenTimeStampsAreSignedAcrossTheWrap) {
    struct Case {
        const char* Name;
        std::uint32_t Earlier, Later;
        std::int64_t Ticks;
    } cases[] = {
        {"forward", 90000, 93600, 3600},
        {"backward: a stream that starts before the video", 93600, 90000, -3600},
        {"across the wrap at 2^32", 0xFFFFFFFFu - 84, 5, 90},
        {"backward across the wrap", 5, 0xFFFFFFFFu - 84, -90},
        {"half the clock ahead is read as ahead", 0, 0x7FFFFFFFu, 0x7FFFFFFF},
        {"past half the clock is read as behind", 0, 0x80000000u, -0x80000000LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Pts32(c.Later).since(Pts32(c.Earlier)).count(), c.Ticks);
        EXPECT_EQ((Pts32(c.Later) - Pts32(c.Earlier)).count(), c.Ticks);
        EXPECT_EQ(Pts32(c.Earlier) + Ticks(c.Ticks), Pts32(c.Later)) << "a distance added back lands on the later one";
    }
}

TEST(Ticks, MillisecondsRoundHalvesAwayFromZero) {
    struct Case {
        std::int64_t Ticks;
        std::int64_t WholeMs, TruncatedMs;
        double ExactMs;
    } cases[] = {
        {0, 0, 0, 0},
        {44, 0, 0, 44 / 90.0},      // just below half a millisecond
        {45, 1, 0, 0.5},            // half: away from zero
        {-44, 0, 0, -44 / 90.0},
        {-45, -1, 0, -0.5},         // half, negative: away from zero too
        {135, 2, 1, 1.5},
        {-135, -2, -1, -1.5},
        {136, 2, 1, 136 / 90.0},
        {-3600, -40, -40, -40},     // a frame before the video
        {90000 * 3600LL + 45, 3600001, 3600000, 3600000.5}, // an hour on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ticks);
        const Ticks t(c.Ticks);
        EXPECT_EQ(t.wholeMs(), c.WholeMs);
        EXPECT_EQ(t.truncatedMs(), c.TruncatedMs);
        EXPECT_DOUBLE_EQ(t.exactMs(), c.ExactMs);
        EXPECT_EQ(wholeMs(static_cast<double>(c.Ticks)), c.WholeMs) << "fractional ticks round the same way";
        EXPECT_EQ((-t).wholeMs(), -c.WholeMs) << "symmetric about zero";
    }
    EXPECT_EQ(wholeMs(44.9999), 0);
    EXPECT_EQ(wholeMs(45.0001), 1);
    EXPECT_EQ(wholeMs(-45.0001), -1);
}

TEST(Ticks, SecondsAndMillisecondsBuildTicks) {
    EXPECT_EQ(Ticks::fromMs(2).count(), 180);
    EXPECT_EQ(Ticks::fromMs(-40).count(), -3600);
    EXPECT_EQ(Ticks::fromSeconds(1.5).count(), 135000);
    EXPECT_DOUBLE_EQ(Ticks(135000).seconds(), 1.5);
    EXPECT_DOUBLE_EQ(Ticks(-45000).seconds(), -0.5);
    EXPECT_EQ(Ticks(100) - Ticks(300), Ticks(-200));
    EXPECT_LT(Ticks(-1), Ticks());
}

} // namespace
} // namespace korvath
