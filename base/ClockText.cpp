/*
 * Splits a millisecond count into clock fields by integer division, so nothing is rounded here.
 */
#include "ClockText.h"

#include <cstdio>

namespace korvath {

std::string clockText(std::int64_t ms, char beforeMs) {
    // The magnitude in unsigned arithmetic: INT64_MIN has no positive counterpart.
    const std::uint64_t magnitude = ms < 0 ? 0 - static_cast<std::uint64_t>(ms) : static_cast<std::uint64_t>(ms);
    char text[48];
    // The sign is printed apart from the hours, so it survives when they are zero: -1500 gives
    // "-00:00:01.500".
    std::snprintf(text, sizeof text, "%s%02llu:%02llu:%02llu%c%03llu", ms < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 3600000), static_cast<unsigned long long>(magnitude / 60000 % 60),
                  static_cast<unsigned long long>(magnitude / 1000 % 60), beforeMs,
                  static_cast<unsigned long long>(magnitude % 1000));
    return text;
}

} // namespace korvath
