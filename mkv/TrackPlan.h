#pragma once
// The tracks a demux run's outputs become: every output that received data, with its kind, the
// playlist track of its slot (name, language, flags), the video's frame rate and each audio
// track's delay against video stream 0. Taken from the run summary's outputs, not from the
// slots, so a run that writes several outputs per slot gives them all.

#include "MuxPlan.h"
#include "RunSummary.h"
#include "TitleReader.h"

#include <string>
#include <vector>

namespace korvath::mkv {

// The file of an output as a muxer reads it: a converted subpicture output's stem gives its .sup
// (PGS) or .idx (VobSub), whichever the run made; empty when none was made.
using FileExists = bool (*)(const std::string&);
std::string muxableFile(const StreamSummary& stream, const RunSummary& run, FileExists exists);

// parts[0] is the first part (its time stamps give the delays); a stream's outputs in later parts
// (the same kind, slot and code) are appended to its track. `notes` gets a line for each output
// left out and each delay rounded by half a millisecond.
std::vector<MuxTrack> planTracks(const std::vector<RunSummary>& parts, const XplTitle* title, FileExists exists,
                                 std::vector<std::string>& notes);

} // namespace korvath::mkv
