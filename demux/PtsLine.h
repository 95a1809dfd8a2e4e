#pragma once
// The detail line of a time stamp: "   PTS = " and eight upper-case hexadecimal digits.

#include <cstdint>
#include <cstdio>
#include <string>

namespace korvath {

inline std::string ptsLine(std::uint32_t pts) {
    char text[20];
    std::snprintf(text, sizeof text, "   PTS = %08X", pts);
    return text;
}

} // namespace korvath
