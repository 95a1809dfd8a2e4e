#pragma once
// The Matroska flags of a track: one table of what each is called where (the plan, mkvmerge's
// options, the mkv command's --json, mkvmerge -J), and the flags a playlist's track description
// asks for.

#include "MuxPlan.h"

#include <string_view>

namespace korvath::mkv {

struct TrackFlagInfo {
    bool (*Of)(const MuxTrack&); // whether the plan sets it on a track
    const char* Option;          // mkvmerge's option: "--forced-track"
    const char* ReportName;      // in the mkv command's --json "flags": "forced"
    const char* IdentifiedKey;   // the track property mkvmerge -J reports it by: "forced_track"
    // Given to mkvmerge for every track, off too: so mkvmerge's own choice of a default track
    // (the first of each kind) does not add a second one.
    bool GivenWhenOff;
};

// In the order the options, the report and the check give them.
inline constexpr TrackFlagInfo TrackFlagTable[] = {
    {[](const MuxTrack& t) { return t.Default; }, "--default-track", "default", "default_track", true},
    {[](const MuxTrack& t) { return t.Flags.Forced; }, "--forced-track", "forced", "forced_track", false},
    {[](const MuxTrack& t) { return t.Flags.HearingImpaired; }, "--hearing-impaired-flag", "hearing_impaired", "flag_hearing_impaired", false},
    {[](const MuxTrack& t) { return t.Flags.Commentary; }, "--commentary-flag", "commentary", "flag_commentary", false},
    {[](const MuxTrack& t) { return t.Flags.Original; }, "--original-flag", "original", "flag_original", false},
    {[](const MuxTrack& t) { return t.Flags.VisuallyImpaired; }, "--visual-impaired-flag", "visually_impaired", "flag_visual_impaired", false},
};

// "Commentary", "English SDH", "Forced", "Original", "visually impaired" ...: read from words of the description, in
// any letter case.
TrackFlags flagsFromDescription(std::string_view description);

} // namespace korvath::mkv
