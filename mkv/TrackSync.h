#pragma once
// How far a track's first time stamp lies from the video's, as mkvmerge's --sync takes it:
// whole milliseconds (a track may start before the video: negative, until the tracks are moved
// past its lead).

#include "MuxPlan.h"
#include "Ticks.h"

#include <cstdint>
#include <string>
#include <vector>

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

// mkvmerge drops the frames that a negative --sync puts before the file's time 0. When a track
// starts before the video (the title's time 0), every track is moved later by the earliest one's
// lead instead, and the chapters with them, as they belong to the video's pictures. The leading
// tracks get the start they must read back with (MuxTrack::StartMs), so the check finds their
// first frames. Returns the lead in milliseconds (0: no track starts before the video), with a
// line in notes.
std::int64_t moveTracksPastLead(MuxPlan& plan, std::vector<std::string>& notes);

} // namespace korvath::mkv
