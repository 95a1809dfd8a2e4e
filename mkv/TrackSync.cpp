#include "TrackSync.h"

#include <cmath>
#include <cstdio>

namespace korvath::mkv {

bool TrackSync::RoundedByHalf() const { return std::fabs(static_cast<double>(Ms) - ExactMs) >= 0.5; }

TrackSync trackSync(Ticks delay) { return {delay.wholeMs(), delay.exactMs()}; }

std::string roundingNote(const std::string& label, const TrackSync& sync) {
    if (!sync.RoundedByHalf()) return {};
    char exact[32];
    std::snprintf(exact, sizeof exact, "%.3f", sync.ExactMs);
    return label + ": its delay of " + exact + " ms is rounded to " + std::to_string(sync.Ms) + " ms";
}

} // namespace korvath::mkv
