/*
 * Turns two time stamps into a delay in milliseconds and words a note when rounding moves it by
 * half a millisecond.
 */
#include "TrackSync.h"

#include <cmath>
#include <cstdio>

namespace korvath::mkv {

bool TrackSync::RoundedByHalf() const { return std::fabs(static_cast<double>(Ms) - ExactMs) >= 0.5; }

TrackSync trackSync(std::uint32_t firstPts, std::uint32_t videoFirstPts) {
    // The cast keeps small differences right across the wrap: 90 minus 4294967206 gives 180 ticks,
    // 2 ms.
    const auto ticks = static_cast<std::int32_t>(firstPts - videoFirstPts);
    TrackSync sync;
    sync.ExactMs = ticks / 90.0;
    sync.Ms = std::lround(sync.ExactMs);
    return sync;
}

std::string roundingNote(const std::string& label, const TrackSync& sync) {
    if (!sync.RoundedByHalf()) return {};
    char exact[32];
    std::snprintf(exact, sizeof exact, "%.3f", sync.ExactMs);
    return label + ": its delay of " + exact + " ms is rounded to " + std::to_string(sync.Ms) + " ms";
}

} // namespace korvath::mkv
