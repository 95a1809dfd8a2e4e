#pragma once
// Where the one-pass writer placed the title's tracks, said as the mkvmerge path says where it
// places them (TrackPlan, TrackSync) where it says the like, and plainly where it has no such line:
// a gap kept or an overlap trimmed at a join, a stream missing from parts, a track that begins in a
// later part, time stamps that start afresh, audio that starts before the video. The plan takes
// each track's first frame as placed, for the check.

#include "MatroskaWriter.h"
#include "MuxPlan.h"
#include "RunSummary.h"

#include <string>
#include <vector>

namespace korvath::mkv {

// labels: each planned track's stream as the demux runs name it; parts: the demux runs of the
// title's parts.
std::vector<std::string> placementLines(const mux::MatroskaWriter& writer, const MuxPlan& plan,
                                        const std::vector<std::string>& labels, const std::vector<RunSummary>& parts);

// Each track's first frame where the writer put it, in the file (its StartMs).
void placedStarts(const mux::MatroskaWriter& writer, MuxPlan& plan);

// Each track's sources, as the report names a track's files: the source of the first part that
// holds its stream (Path), then those of the later ones, each with the gap (negative: the overlap)
// its time stamps left at its join, kept. detected: the parts' detection runs as if written
// (asIfWritten), in which each track's Path names its stream.
void sourcesRead(const mux::MatroskaWriter& writer, const std::vector<RunSummary>& detected, MuxPlan& plan);

} // namespace korvath::mkv
