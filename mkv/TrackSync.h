#pragma once
// How far a track's first time stamp lies from the video's, as mkvmerge's --sync takes it:
// whole milliseconds. Time stamps are 90 kHz ticks that wrap at 2^32, so the difference is
// taken modulo 2^32 and read as signed (a track may start before the video).

#include <cstdint>
#include <string>

namespace korvath::mkv {

struct TrackSync {
    long Ms = 0;          // rounded to the nearest millisecond, halves away from zero
    double ExactMs = 0;   // the difference as the ticks give it
    // The rounding moved the track by half a millisecond (45 ticks): worth a log line.
    bool RoundedByHalf() const;
};

TrackSync trackSync(std::uint32_t firstPts, std::uint32_t videoFirstPts);

// "audio00: --sync 0:13 (12.5 ms rounded)"-style note; empty when the rounding is below half a
// millisecond.
std::string roundingNote(const std::string& label, const TrackSync& sync);

} // namespace korvath::mkv
