// The long time formats that Qt and Windows give for real locales, in the formatter's letters and
// without their time-zone field.
#include "SystemLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace korvath::cli {
namespace {

TEST(SystemLocale, TimeZoneFieldIsDropped) {
    const std::pair<const char*, const char*> cases[] = {
        {"HH:mm:ss t", "HH:mm:ss"},           // C, en_GB
        {"h:mm:ss AP t", "h:mm:ss AP"},       // en_US
        {"t HH:mm:ss", "HH:mm:ss"},           // zh_CN
        {"H:mm:ss (t)", "H:mm:ss"},           // fa_IR
        {"AP h\uc2dc m\ubd84 s\ucd08 t", "AP h\uc2dc m\ubd84 s\ucd08"}, // ko_KR
        {"H.mm.ss tttt", "H.mm.ss"},
        {"HH:mm:ss 'at' t", "HH:mm:ss 'at'"}, // quoted text keeps its letters
        {"HH:mm:ss, t", "HH:mm:ss"},          // no stray punctuation where the zone was
        {"h:mm:ss AP, t", "h:mm:ss AP"},
    };
    for (const auto& [pattern, expected] : cases) EXPECT_EQ(withoutTimeZone(pattern), expected) << pattern;
}

// Windows' "tt" and "t" are the day-half marker; left as they are, the formatter would take them
// for the time zone and drop them, showing 1 PM as "1:00:00".
TEST(SystemLocale, WindowsDayHalfMarkerIsKept) {
    const std::pair<const char*, const char*> cases[] = {
        {"h:mm:ss tt", "h:mm:ss AP"},      // en-US
        {"HH:mm:ss", "HH:mm:ss"},          // de-DE, en-GB
        {"tt h:mm:ss", "AP h:mm:ss"},      // ko-KR
        {"h:mm:ss t", "h:mm:ss AP"},       // one-letter marker
        {"H 'h' mm 'min' ss 's'", "H 'h' mm 'min' ss 's'"},
        {"hh:mm:ss 'Uhr' tt", "hh:mm:ss 'Uhr' AP"},
    };
    for (const auto& [pattern, expected] : cases) {
        const std::string mapped = fromWindowsTimePattern(pattern);
        EXPECT_EQ(mapped, expected) << pattern;
        EXPECT_EQ(withoutTimeZone(mapped), expected) << pattern;
    }
    EXPECT_EQ(Formatter(withoutTimeZone(fromWindowsTimePattern("h:mm:ss tt"))).duration(13.5 / 24), "1:30:00 PM");
}

#ifndef _WIN32 // Qt's locale, from the environment
TEST(SystemLocale, DurationsInTheSystemLocale) {
    const char* previous = std::getenv("LC_ALL");
    const std::string saved = previous ? previous : "";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    const Formatter format = systemFormatter();
    if (previous) setenv("LC_ALL", saved.c_str(), 1);
    else unsetenv("LC_ALL");
    EXPECT_EQ(format.duration(1000 / 23.976 / 86400), "00:00:41");
    EXPECT_EQ(format.decimal(23.976), "23,976");
}
#endif

} // namespace
} // namespace korvath::cli
