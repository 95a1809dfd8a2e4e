#pragma once
// A title's chapters in the simple chapter format that MKVToolNix reads:
//   CHAPTER01=00:02:29.316
//   CHAPTER01NAME=Chapter 2
// numbered from 01, UTF-8 (the names are the playlist's bytes as they stand).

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

// "HH:MM:SS.mmm"; hours grow past 99 when they must.
std::string chapterClock(std::int64_t ms);

// The file's text. Throws std::runtime_error naming the chapter when a time cannot be read, or
// the time base when it is not known: a chapter file with a wrong time is worse than none.
std::string chapterFileText(const XplTitle& title);

// Writes chapterFileText to `path` (created or replaced). Throws as chapterFileText, or
// FileError when the file cannot be created or written; nothing is created when a time fails.
void saveChapters(const XplTitle& title, const std::string& path);

} // namespace korvath
