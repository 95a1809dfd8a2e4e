#pragma once
// The name part of a stream box's caption, from the code that a pass registered in its slot,
// and the slot suffix that follows it ("VC-1.stream" + ".0", "DD+.stream" + ".03").

#include "EngineHost.h"

#include <cstdint>
#include <string>

namespace korvath {

// Empty for a code that names no box of the group (the names are asked for occupied slots only).
std::string slotName(StreamGroup group, std::int32_t code);

// ".0", ".1" for video; ".00" ... ".15" for audio and subpicture.
std::string slotSuffix(StreamGroup group, int slot);

} // namespace korvath
