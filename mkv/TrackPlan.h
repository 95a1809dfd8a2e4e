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

// The file of an output as a muxer reads it, as the run's outputs list it: one that received
// data; for a converted subpicture output, the .sup (PGS) or else the .idx (VobSub) among the
// files the conversion made. Empty when there is none.
std::string muxableFile(const StreamSummary& stream, const RunSummary& run);

// parts[0] is the first part. A stream's track is made from the part it begins in (its time
// stamps give the delay against that part's video); its outputs in later parts (the same kind,
// slot and code) are appended to it. A track that begins in a later part is synced to where that
// part begins (PartTimes), and a part appended after parts the stream is missing from is moved on
// by their length, each with a line in `notes`. An output the demux wrote in pieces (where the
// stream's time line jumped) has each later piece appended with --sync of its jump, said in `notes`. `notes` also gets a line for each output of the
// first part left out and each delay rounded by half a millisecond. With `placements`, the lines
// that say where tracks are placed (delays rounded, later parts, pieces) go there instead.
std::vector<MuxTrack> planTracks(const std::vector<RunSummary>& parts, const XplTitle* title, std::vector<std::string>& notes,
                                 std::vector<std::string>* placements = nullptr);

// "part 2 (VTS_01_2.VOB)"; "parts 2 to 3 (VTS_01_2.VOB to VTS_01_3.VOB)": the parts as the plan's
// lines name them.
std::string partNamed(const std::vector<RunSummary>& parts, std::size_t part);
std::string partsNamed(const std::vector<RunSummary>& parts, std::size_t first, std::size_t last);

} // namespace korvath::mkv
