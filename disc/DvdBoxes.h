#pragma once
// The box a DVD track's stream fills, as the demux run numbers and names it: the stream code
// table's group, slot and box name. The title a run reads (DvdTitleSource) and the window's DVD
// page both build their tracks' captions on it.

#include "DvdTitles.h"
#include "StreamGroups.h"

#include <string>

namespace korvath::disc {

struct DvdBox {
    StreamGroup Group = StreamGroup::Video;
    int Slot = 0;
    std::string Name; // "MPEG-2.stream.0", "DD.stream.01", "MPA.stream.00", "Subpicture.03"
};

// A DVD's one video stream (0xE0).
DvdBox dvdVideoBox();
// Throw std::runtime_error for a stream code that no box of the demuxer takes.
DvdBox dvdAudioBox(const DvdAudioTrack& track);
DvdBox dvdSubtitleBox(const DvdSubtitleTrack& track);

} // namespace korvath::disc
