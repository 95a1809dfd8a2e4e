#pragma once
// How mkvmerge times a title's video, and so how long each part of it lasts. An elementary
// stream has no time stamps of its own: mkvmerge gives H.264 and VC-1 frames the rate it is told
// (--default-duration), and times MPEG-2 itself, by the fields its pictures repeat. A film flagged
// for 3:2 pulldown says 30000/1001 in its header while its pictures are shown at 24000/1001 (four
// frames as five); the program stream's time stamps say so, and the rate they show is the one
// mkvmerge is given.

#include "RunSummary.h"

#include <optional>

namespace korvath::mkv {

// The rate mkvmerge is given (--default-duration): the header's, or the one the time stamps show
// where repeats lower it; empty where mkvmerge times the stream itself (MPEG-2) or no rate is known.
std::optional<Ratio> givenFrameRate(const StreamSummary& video);

// The video's time stamps' length in 90 kHz ticks: each file's span plus one frame (a period of
// `rate`, else the mean step).
double stampedTicks(const StreamSummary& video, const std::optional<Ratio>& rate);

// A frame's length at `rate`, in 90 kHz ticks; 0 without a usable rate.
double framePeriodTicks(const std::optional<Ratio>& rate);

} // namespace korvath::mkv
