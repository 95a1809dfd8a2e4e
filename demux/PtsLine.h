#pragma once
// The detail line of a time stamp: "   PTS = " and eight upper-case hexadecimal digits.

#include "HexText.h"

#include <cstdint>
#include <string>

namespace korvath {

inline std::string ptsLine(std::uint32_t pts) { return "   PTS = " + hexDigits(pts, 8); }

} // namespace korvath
