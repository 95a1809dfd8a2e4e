#pragma once
// What goes into the Matroska file, as plain data: the tracks (each a file the demux run wrote,
// with what the playlist and the stream's own headers say of it) and the chapters. The options
// file is made from this alone, so it can be built and tested without a disc.

#include "MatroskaTrackFlags.h"
#include "StreamGroups.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvath::mkv {

// A track's kind is its stream's group: the groups' table names it (StreamGroupInfo::TrackType).
enum class TrackKind : unsigned char {
    Video = static_cast<unsigned char>(StreamGroup::Video),
    Audio = static_cast<unsigned char>(StreamGroup::Audio),
    Subtitle = static_cast<unsigned char>(StreamGroup::Subpicture),
};
constexpr TrackKind trackKindOf(StreamGroup group) { return static_cast<TrackKind>(group); }
// "video", "audio", "subtitles"
constexpr const char* trackTypeName(TrackKind kind) { return groupInfo(static_cast<StreamGroup>(kind)).TrackType; }

// The flags Matroska has for what a track is for (their options and names: TrackFlagTable).
using korvath::TrackFlags;

// A later part of a track's stream, appended to it; SyncMs moves it on past the parts the stream
// is missing from (appended parts otherwise go on from the track's own last time stamp). Made in
// one pass: the part's source, and the gap its time stamps left, kept.
struct AppendedPart {
    std::string Path;
    std::int64_t SyncMs = 0;
    bool operator==(const AppendedPart&) const = default;
};

struct MuxTrack {
    TrackKind Kind = TrackKind::Video;
    std::string Path;        // the file mkvmerge reads (one track, id 0); made in one pass: the
                             // source the stream is read from (its first part's)
    std::string Stream;      // the stream as the log and demux --json name it (its caption)
    std::string Name;        // the track name; empty: none
    std::string Language;    // a BCP 47 tag ("en"); empty: none given
    std::optional<std::string> DefaultDuration; // video: "24000/1001p"
    std::int64_t SyncMs = 0; // audio: its first time stamp against the video's; a track that
                             // begins in a later part: where it plays on the title's time line
    TrackFlags Flags;
    bool Default = false;
    // Later parts of the same stream (a DVD title set's next VOBs), appended in order.
    std::vector<AppendedPart> Appended;
    // A track that begins in a later part: where its first time stamp belongs, in milliseconds
    // with their fractions (exactMs), for the read-back check.
    std::optional<double> StartMs;
};

struct MuxChapter {
    std::int64_t StartMs = 0;
    std::string Name;
};

struct MuxPlan {
    std::string Output;       // the file mkvmerge writes
    std::string Title;        // the segment title; empty: none
    std::vector<MuxTrack> Tracks;
    std::vector<MuxChapter> Chapters;
    std::string ChaptersFile; // the chapters' XML file; empty: no chapters
    // How long the title plays (the playlist's); none: not known. The check compares the file's
    // length with it.
    std::optional<std::int64_t> TitleMs;
    // The title's chapters that begin past the end of the file made: not written, named by the check.
    std::vector<MuxChapter> ChaptersPastEnd;
    bool AcceptShort = false; // a file shorter than the title passes the check
};

} // namespace korvath::mkv
