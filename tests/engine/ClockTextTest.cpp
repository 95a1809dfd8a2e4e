// The clock text of a time: its fields and their carries, hours past a day and past 99, a time
// before zero, and the two roundings to the millisecond that its callers take from Ticks.
#include "ClockText.h"
#include "Ticks.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvath {
namespace {

TEST(ClockText, FieldsCarriesAndRoundings) {
    struct Case {
        const char* Name;
        std::int64_t Ticks;
        const char* Rounded;   // from Ticks::wholeMs: the chapters, the DVD page
        const char* Truncated; // from Ticks::truncatedMs: the subtitle files
    } cases[] = {
        {"zero", 0, "00:00:00.000", "00:00:00.000"},
        {"just below half a millisecond", 44, "00:00:00.000", "00:00:00.000"},
        {"half a millisecond", 45, "00:00:00.001", "00:00:00.000"},
        {"half a millisecond short of a minute: the carry reaches the minutes", 5399955, "00:01:00.000", "00:00:59.999"},
        {"half a millisecond short of an hour", 323999955, "01:00:00.000", "00:59:59.999"},
        {"past a day the hours go on", (25 * 3600 + 62) * 90000LL + 3 * 90, "25:01:02.003", "25:01:02.003"},
        {"past 99 hours a third digit", 100 * 3600 * 90000LL, "100:00:00.000", "100:00:00.000"},
        {"a frame before zero", -3600, "-00:00:00.040", "-00:00:00.040"},
        {"half a millisecond before zero", -45, "-00:00:00.001", "00:00:00.000"},
        {"before zero, every field", -(3600 + 62) * 90000LL - 5 * 90, "-01:01:02.005", "-01:01:02.005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(clockText(Ticks(c.Ticks).wholeMs()), c.Rounded);
        EXPECT_EQ(clockText(Ticks(c.Ticks).truncatedMs()), c.Truncated);
    }
    // The ends of the range: no overflow in taking the distance from zero.
    EXPECT_EQ(clockText(std::numeric_limits<std::int64_t>::max()), "2562047788015:12:55.807");
    EXPECT_EQ(clockText(std::numeric_limits<std::int64_t>::min()), "-2562047788015:12:55.808");
    // The VobSub index writes a colon before the milliseconds.
    EXPECT_EQ(clockText(3723004, ':'), "01:02:03:004");
}

} // namespace
} // namespace korvath
