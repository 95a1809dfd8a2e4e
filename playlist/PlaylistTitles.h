#pragma once
// Where the titles of a playlist stand among its tag lines, and which title plays a source.
// A title is a Title element by its name without a namespace prefix, so neither a TitleSet nor
// a FirstPlayTitle is one; comments, CDATA and instructions are no elements at all.

#include "TagLines.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvath {

// Lines [First, End): from the Title's start tag to its end tag (included); without an end tag,
// up to the next title or the end of the file.
struct TitleSpan {
    std::size_t First = 0;
    std::size_t End = 0;
};

std::vector<TitleSpan> findTitles(const TagLines& lines);

// The base name of the file a clip's src names: "file:///dvddisc/HVDVD_TS/FEATURE_1.MAP" gives
// "FEATURE_1" (the folder and the last extension dropped; "/" and "\" both end a folder).
std::string srcBaseName(std::string_view src);

// The index of the first title with an element whose src names `evoBase` as a whole base name
// (FEATURE_1 is not FEATURE_10); nullopt when none does, or `evoBase` is empty.
std::optional<std::size_t> titlePlaying(const TagLines& lines, const std::vector<TitleSpan>& titles,
                                        const std::string& evoBase);

// The title a Read XPL reads: title `number` (from 1) when given, else the one that plays
// `evoBase`; nullopt when none does. Throws std::runtime_error, naming the playlist by
// `playlistName`, for a number it has no title of.
std::optional<std::size_t> titleToRead(const TagLines& lines, const std::vector<TitleSpan>& titles,
                                       std::optional<std::size_t> number, const std::string& evoBase,
                                       const std::string& playlistName);

} // namespace korvath
