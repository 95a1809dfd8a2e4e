#pragma once
// How far a track's first time stamp lies from the video's, as mkvmerge's --sync takes it:
// whole milliseconds (a track may start before the video: negative).

#include "Ticks.h"

#include <cstdint>
#include <string>

namespace korvath::mkv {

struct TrackSync {
    std::int64_t Ms = 0;  // rounded to the nearest millisecond, halves away from zero
    double ExactMs = 0;   // the difference as the ticks give it
    // The rounding moved the track by half a millisecond (45 ticks): worth a log line.
    bool RoundedByHalf() const;
};

// The sync of a track whose first time stamp lies `delay` after the video's (StreamSummary::startAfter).
TrackSync trackSync(Ticks delay);

// "audio00: --sync 0:13 (12.5 ms rounded)"-style note; empty when the rounding is below half a
// millisecond.
std::string roundingNote(const std::string& label, const TrackSync& sync);

} // namespace korvath::mkv
