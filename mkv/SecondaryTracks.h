#pragma once
// The tracks of a title's secondary clips: each EVO of its own (a commentary, a picture in
// picture) demuxed apart from the title's parts. Its audio streams become commentary tracks
// named by the playlist, placed at the clip's titleTimeBegin plus their own time stamps' distance
// from the EVO's first; its video and subpictures are left out.

#include "DiscTitles.h"
#include "MuxPlan.h"
#include "RunSummary.h"

#include <string>
#include <vector>

namespace korvath::mkv {

struct SecondaryRun {
    SecondaryPart Part;
    RunSummary Run;
};

// A line in `notes` for each track made and each stream left out.
std::vector<MuxTrack> secondaryTracks(const std::vector<SecondaryRun>& runs, std::vector<std::string>& notes);

// The tracks with the secondary tracks after the last audio track (video, audio, subtitles).
void addAfterAudio(std::vector<MuxTrack>& tracks, std::vector<MuxTrack> secondary);

} // namespace korvath::mkv
