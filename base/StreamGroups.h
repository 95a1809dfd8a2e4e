#pragma once
// The three groups of streams and their boxes, as one table that every front end reads: the
// stream panel, the runs and their summary, the command line's --streams list and JSON report,
// the benchmark and the window. A front end adds no switch of its own over the groups.

#include <array>
#include <cstdint>
#include <string>

namespace korvath {

enum class StreamGroup : unsigned char { Video, Audio, Subpicture };

struct StreamGroupInfo {
    StreamGroup Group;
    const char* Name;             // the report's kind: "video", "audio", "subpicture"
    const char* ListName;         // the --streams spelling before the slot number: "video", "audio", "sub"
    const char* BoxPrefix;        // the box names before the slot number: "cbVideo", "cbAudio", "cbSub"
    int Digits;                   // slot numbers in box names and captions: "0" for video, "03" otherwise
    int Boxes;                    // check boxes on the window's page
    int Outputs;                  // slots that can get an output: the slots a demux pass writes
                                  // (subpicture 16-31 have no box in the window: only korvath-cli ticks them)
    int Slots;                    // slots a pass registers streams in
    const char* DesignCaption;    // the boxes' caption before the first run
    const char* ResetCaption;     // the caption of a box whose slot the last run found empty
    const char* DefaultExtension; // of the group's output files
    const char* TrackType;        // a Matroska track's type: mkvmerge -J's "type", the mkv report's "kind"
};

inline constexpr std::array<StreamGroupInfo, 3> StreamGroups{{
    // group                 name          list     box prefix  digits boxes outputs slots design caption  reset caption      extension track type
    {StreamGroup::Video,      "video",      "video", "cbVideo",  1,     8,    2,      2,    "Video stream",  "No video stream", "mpv",    "video"},
    {StreamGroup::Audio,      "audio",      "audio", "cbAudio",  2,     16,   16,     16,   "Audio stream",  "No audio stream", "mpa",    "audio"},
    {StreamGroup::Subpicture, "subpicture", "sub",   "cbSub",    2,     16,   32,     32,   "Subpicture",    "No subpicture",   "sup",    "subtitles"},
}};

constexpr const StreamGroupInfo& groupInfo(StreamGroup group) {
    return StreamGroups[static_cast<std::size_t>(group)];
}

// The largest number of outputs and of window boxes of any group: the size of per-slot arrays.
inline constexpr int MaxGroupOutputs = 32;
inline constexpr int MaxGroupBoxes = 16;

// The slot number as box names and captions show it: "1" for video, "03" otherwise.
std::string slotNumber(StreamGroup group, int slot);

} // namespace korvath
