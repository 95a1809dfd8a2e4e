#pragma once
// What the tag lines of one title say: its name and duration, the EVO files it plays, the
// tracks that name stream boxes, the chapters, and the tree that shows them.

#include "EngineHost.h"
#include "MediaAttributes.h"
#include "PlaylistTitles.h"
#include "PlaylistTree.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvath {

struct PlaylistTrack {
    StreamGroup Group = StreamGroup::Video;
    int Slot = 0;        // track or stream number - 1: video 0-15, audio 0-15, subpicture 0-31
    std::string Caption; // "VC-1.stream.0", "DD+.6ch.stream.00.English"
    std::string Description;
    std::string Language; // "en" from langcode="en:01"; empty when the playlist gives none
    // Video tracks other than track 1 name no box. Subpicture 16-31 name a box of the stream panel
    // that only korvath-cli shows; the window lists them in its tree and log alone.
    bool HasBox = false;
};

// A chapter that can be written: its time read, within the title, and at or after the start of
// the source's file.
struct PlaylistChapter {
    std::string TimeBegin; // titleTimeBegin: "HH:MM:SS:FF" in the title set's time base
    std::string Name;      // displayName; empty when it has none
    std::int64_t StartMs = 0; // from the start of the source's file
};

// A clip that plays beside the title's own EVO files from an EVO of its own: a commentary or a
// picture in picture (SecondaryAudioVideoClip).
struct SecondaryClip {
    std::string File;        // "COMMENT.EVO"
    std::string TimeBegin;   // its titleTimeBegin: where it plays on the title's time line
    std::string Description; // of its first SubAudio element (else of the clip); empty: none
    std::string Language;    // from that element's langcode; empty: none
};

// An element of the title that plays something that is no audio or video stream of an EVO:
// an ApplicationSegment, an AdvancedSubtitleSegment, a substitute clip.
struct OtherClip {
    std::string Element; // "ApplicationSegment"
    std::string Src;     // "file:///dvddisc/ADV_OBJ/app.aca/segment.xmf"
};

struct XplTitle {
    std::size_t Number = 0; // its place among the playlist's titles, from 1
    std::string Name;       // displayName of the Title tag
    std::string Duration;   // its titleDuration
    std::string TimeBase;
    std::vector<std::string> Files; // the EVO files its primary clips play, each once: "FEATURE_1.EVO"
    std::vector<SecondaryClip> SecondaryClips;
    std::vector<OtherClip> OtherClips;
    std::vector<PlaylistTrack> Tracks;
    std::vector<PlaylistChapter> Chapters;
    // One line for each chapter passed over, saying why; they are in the log too.
    std::vector<std::string> ChapterNotes;
    PlaylistTree Tree;
};

// Reads the lines of one title in order. Only PrimaryAudioVideoClips give the title's files; the
// tracks and chapters are read outside its SecondaryAudioVideoClips. Only the first element for each track or stream number
// counts, in the tree too; one log line per track named (caption + " found!"), one for each
// element passed over because a number it needs is missing or out of range, and one for each
// chapter passed over (at most 999 chapters are read). Chapter times count from the start of the clip that plays `evoBase` (the
// title's start when none does).
XplTitle readTitle(const TagLines& lines, const TitleSpan& span, std::size_t number, const MediaAttributes& tables,
                   const std::string& playlistTitle, const std::string& timeBase, const std::string& evoBase,
                   MessageLog& log);

} // namespace korvath
