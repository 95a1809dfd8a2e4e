#pragma once
// Where each part of a title begins on the Matroska file's time line. mkvmerge appends each
// part's video right after the part before it, frame by frame (an elementary stream has no time
// stamps of its own), so a part lasts its frames as mkvmerge times them (see VideoTiming): at the
// rate it is given, or for MPEG-2 with the fields its pictures repeat. A stream met in some parts
// only is placed with these: a track that begins in a later part starts where that part does, and
// a track missing from a part is moved on by that part's length (see TrackPlan).

#include "RunSummary.h"

#include <cstdint>
#include <vector>

namespace korvath::mkv {

// The stream that holds video slot 0 when the part wrote it; null otherwise.
const StreamSummary* writtenVideo0(const RunSummary& part);

// The length of a part in 90 kHz ticks, fractions kept (24000/1001 frames per second give
// them): video stream 0's frames at its frame rate; without a frame count or a rate, its time
// stamps' span in each file plus one frame (the mean step); for MPEG-2, whose repeated fields
// mkvmerge honours, the span where it is clearly the longer; without video, its longest stream.
double partLengthTicks(const RunSummary& part);

// The start of every part, in 90 kHz ticks: 0 for the first, then the lengths summed.
std::vector<double> partStartTicks(const std::vector<RunSummary>& parts);

// How long the file made of the parts lasts, in whole milliseconds: their lengths summed.
std::int64_t madeLengthMs(const std::vector<RunSummary>& parts);

// The stream's first time stamp against its part's video stream 0 (StreamSummary::startAfter);
// 0 when either is unknown.
Ticks ticksAfterVideo(const RunSummary& part, const StreamSummary& stream);

} // namespace korvath::mkv
