#pragma once
// The flags Matroska has for what a track is for, shared by the mkvmerge plan and the one-pass
// writer.

namespace korvath {

struct TrackFlags {
    bool Commentary = false;
    bool HearingImpaired = false;
    bool Forced = false;
    bool Original = false;
    bool VisuallyImpaired = false;
    bool operator==(const TrackFlags&) const = default;
};

} // namespace korvath
