#pragma once
// What the tag lines of one title say: its name and duration, the tracks that name stream
// boxes, the chapters, and the tree that shows them.

#include "EngineHost.h"
#include "MediaAttributes.h"
#include "PlaylistTree.h"

#include <string>
#include <vector>

namespace korvath {

struct PlaylistTrack {
    StreamGroup Group = StreamGroup::Video;
    int Slot = 0;        // track or stream number - 1
    std::string Caption; // "VC-1.stream.0", "DD+.6ch.stream.00.English"
    std::string Description;
    bool HasBox = false; // video tracks other than track 1 name no box
};

struct PlaylistChapter {
    std::string TimeBegin; // titleTimeBegin: "HH:MM:SS:FF" in the title set's time base
    std::string Name;      // displayName
};

struct XplTitle {
    std::string Name;     // displayName of the first Title tag
    std::string Duration; // its titleDuration
    std::string TimeBase;
    std::vector<PlaylistTrack> Tracks;
    std::vector<PlaylistChapter> Chapters;
    PlaylistTree Tree;
};

// Reads the lines of a title in order. Only the first element for each track or stream number
// counts, in the tree too; one log line per track named (caption + " found!"), and one for each
// element passed over because a number it needs is missing or out of range.
XplTitle readTitle(const std::vector<std::string>& lines, const MediaAttributes& tables,
                    const std::string& playlistTitle, const std::string& timeBase, MessageLog& log);

} // namespace korvath
