// Durations and decimal numbers as the user's locale shows them.

#include "Formatter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace korvath {
namespace {

struct DurationCase {
    const char* Pattern;
    double Seconds;
    const char* Shown;
};

TEST(Durations, FollowTheLocalePatternAndWrapAtADay) {
    const DurationCase cases[] = {
        {"h:mm:ss", 1000 / 23.976, "0:00:41"},
        {"h:mm:ss", 1000, "0:16:40"},
        {"h:mm:ss", 5025, "1:23:45"},
        {"h:mm:ss", 0.4994, "0:00:00"},   // to the nearest millisecond, then seconds cut
        {"h:mm:ss", 0.9996, "0:00:01"},
        {"h:mm:ss", 86400 + 61, "0:01:01"}, // 24 hours or more wrap around
        {"HH:mm:ss", 3661, "01:01:01"},
        {"HH:mm:ss t", 3661, "01:01:01"},    // no time zone on a duration
        {"h:mm:ss AP", 13 * 3600 + 5, "1:00:05 PM"},
        {"h:mm:ss ap", 5, "12:00:05 am"},
        {"H'h'mm", 3900, "1h05"},
        // The time zone goes with the punctuation that joined it to the time.
        {"HH:mm:ss, t", 41, "00:00:41"},
        {"h:mm:ss AP, t", 41, "12:00:41 AM"},
        {"t HH:mm:ss", 41, "00:00:41"},
        {"H:mm:ss (t)", 41, "0:00:41"},
    };
    for (const DurationCase& c : cases)
        EXPECT_EQ(Formatter(c.Pattern).duration(c.Seconds / 86400), c.Shown) << c.Pattern << " " << c.Seconds;
}

TEST(Decimals, FifteenSignificantDigitsWithTheLocaleSeparator) {
    EXPECT_EQ(Formatter().decimal(24000.0 / 1001), "23.976023976024");
    EXPECT_EQ(Formatter().decimal(24), "24");
    EXPECT_EQ(Formatter().decimal(0), "0");
    EXPECT_EQ(Formatter("h:mm:ss", ",").decimal(29.97), "29,97");
}

// A toolkit may set the C library's numeric locale; the formatter's separator alone counts.
TEST(Decimals, IgnoreTheCLibraryLocale) {
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "de_DE") == nullptr)
        GTEST_SKIP() << "no German locale installed";
    const std::string shown = Formatter().decimal(23.976);
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(shown, "23.976");
}

} // namespace
} // namespace korvath
