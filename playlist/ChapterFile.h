#pragma once
// A title's chapters in the simple chapter format that MKVToolNix reads:
//   CHAPTER01=00:02:29.316
//   CHAPTER01NAME=Chapter 2
// numbered from 01, UTF-8 with a byte-order mark (the names as the playlist gives them, its
// entities decoded). Only the chapters the title reader kept are written, at their times from
// the start of the source's file.

#include "TitleReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvath {

// How a time base counts frames. HD DVD time codes count frames like non-drop-frame time code,
// while the frames of "24fps", "30fps" and "60fps" run at 1000/1001 of that rate: a time code's
// real length is its frame count over the real rate.
struct TimeBaseRate {
    std::string_view Name;
    int FramesPerSecond; // frames per time-code second
    bool ThousandOver1001;
};

// nullopt for a time base that is not one of "24fps", "25fps", "30fps", "50fps", "60fps".
std::optional<TimeBaseRate> timeBaseRate(std::string_view timeBase);

// "HH:MM:SS:FF" in milliseconds from the title's start, to the nearest millisecond; nullopt
// for a text that is not such a time code (minutes or seconds above 59, frames not below the
// rate).
std::optional<std::int64_t> timeCodeMs(std::string_view timeCode, const TimeBaseRate& rate);

// "01", "12", "100": a chapter's number (from 1) as the chapter file writes it.
std::string chapterNumber(std::size_t number);
// "Chapter 01": the name of a chapter that has none of its own.
std::string numberedChapterName(std::size_t number);

// The file's text.
std::string chapterFileText(const XplTitle& title);

// Writes chapterFileText to `path` (created or replaced). Throws FileError when the file cannot
// be created or written.
void saveChapters(const XplTitle& title, const std::string& path);

} // namespace korvath
