#pragma once
// What a run reads and names for one DVD title: the chosen angle's cells as byte ranges of the
// title set's VOB files, its tracks as the boxes of the streams they are (names people read,
// languages, kinds), its chapters, and its palette. The Matroska job and the demux of a title
// both take it from here.

#include "DvdTitles.h"
#include "SourceRanges.h"
#include "TitleReader.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace korvath::disc {

struct DvdTitleSource {
    int Number = 1; // in the disc's title table
    int Angle = 1;
    std::string FileBase;           // "DISC - Title 1": the disc folder's name and the title's number
    SourceRanges Ranges;            // the angle's cells in play order
    std::vector<std::string> Files; // the VOB files the ranges read, then VIDEO_TS.IFO and the set's IFO
    Ticks Duration;                 // of the angle's cells
    // Where each cell that starts a new time line (after the first cell) begins in the title:
    // the cells' durations before it.
    std::vector<Ticks> TimeLineStarts;
    XplTitle Title;                 // named FileBase; a track per stream the chain maps; the chapters
    std::array<Rgba, 16> Palette{};
    // For the log: each cell that starts a new time line, each subtitle shape left out, the
    // title's own notes.
    std::vector<std::string> Notes;
};

// Title `index` (from 0) of the disc at `angle` (from 1). Throws std::runtime_error when the
// title cannot be made or has no such angle.
DvdTitleSource dvdTitleSource(const DvdDisc& disc, std::size_t index, int angle = 1);

// "English (AC-3 2.0)", "German, commentary (AC-3 1.0)", "French, forced (VobSub)"; a track
// without a language is named by its number ("Audio 2 (AC-3 2.0)").
std::string dvdAudioName(const DvdAudioTrack& track);
std::string dvdSubtitleName(const DvdSubtitleTrack& track);

// The English name of an ISO 639-1 code ("de" gives "German"); empty for one not in the table.
std::string languageName(const std::string& code);

// The name of the folder that holds VIDEO_TS ("DVD" when it has none): what the files made of
// its titles are named after.
std::string dvdDiscName(const DvdDisc& disc);

} // namespace korvath::disc
