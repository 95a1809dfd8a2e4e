#pragma once
// A DVD's titles as `mkv --list` shows them: one line a title, or the JSON listing
// {"titles": [{"number", "name", "duration_s", "default", "chapters", "audio", "subtitles", "angles"}]}.

#include "DvdTitles.h"

#include <nlohmann/json.hpp>

#include <string>

namespace korvath::disc {

// "Title 1" and "Chapter 01": the names mkvmerge gives a DVD's titles and chapters.
std::string dvdTitleName(const DvdTitle& title);
std::string dvdChapterName(const DvdChapter& chapter);

// E.g. "Title 1: 5.005 s, 3 chapters, 1 angle; audio en AC-3 2ch (0x80), de AC-3 2ch
// commentary (0x81); subtitles fr (0x20), en forced (0x21)"; a title that cannot be made says
// why instead of its tracks.
std::string dvdTitleLine(const DvdTitle& title);

nlohmann::ordered_json dvdTitlesJson(const DvdDisc& disc);

} // namespace korvath::disc
