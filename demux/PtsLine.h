#pragma once
// The detail line of a time stamp: "   PTS = " and eight upper-case hexadecimal digits.

#include "HexText.h"
#include "Ticks.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvath {

inline std::string ptsLine(std::uint32_t pts) { return "   PTS = " + hexDigits(pts, 8); }

// A time stamp the packet may lack: none reads as 00000000.
inline std::string ptsLine(std::optional<Pts32> pts) { return ptsLine(pts ? pts->value() : 0); }

} // namespace korvath
