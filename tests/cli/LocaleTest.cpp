// The long time formats that Qt gives for real locales, without their time-zone field.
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

} // namespace
} // namespace korvath::cli
