#pragma once
// A time as a clock shows it, "HH:MM:SS.mmm": the chapter file and the chapters' XML that
// mkvmerge reads, the Matroska job's notes, the DVD page, the subtitle pictures' list and (with
// ':' before the milliseconds) the VobSub index.

#include <cstdint>
#include <string>

namespace korvath {

// "01:02:03.004" from milliseconds: hours grow past 99 when they must (past 24 they go on
// counting), and a time before zero is its distance from zero after a "-". The caller rounds
// to the millisecond (Ticks::wholeMs or truncatedMs, as its format wants).
std::string clockText(std::int64_t ms, char beforeMs = '.');

} // namespace korvath
