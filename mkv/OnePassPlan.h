#pragma once
// The one-pass path's plan: the tracks are declared before the first payload, so they are planned
// from the parts' detection runs, by the same rules (TrackPlan) as the two-pass path's from its
// written outputs, and each planned track is mapped onto the writer's TrackProperties.

#include "MuxPlan.h"
#include "RunSummary.h"
#include "TrackProperties.h"

#include <string>
#include <vector>

namespace korvath::mkv {

// The name a detected stream's track is planned under (MuxTrack::Path), which no file has.
std::string plannedStreamName(const StreamRecord& record);

// A detection run's summary as if each stream it found had been written, under
// plannedStreamName(), so that planTracks() takes it as it takes a demux run's.
RunSummary asIfWritten(RunSummary detection);

// The writer's track for a planned one; stream: the detected stream it stands for.
mux::TrackProperties trackProperties(const MuxTrack& track, const StreamSummary& stream);

// The segment: title, chapters and their language.
mux::SegmentInfo segmentOf(const MuxPlan& plan);

} // namespace korvath::mkv
