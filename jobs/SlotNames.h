#pragma once
// The name part of a stream box's caption, from the code that a pass registered in its slot,
// and the slot suffix that follows it ("VC-1.stream" + ".0", "DD+.stream" + ".03").

#include "EngineHost.h"
#include "StreamCodes.h"

#include <cstdint>
#include <string>

namespace korvath {

// The box name of a stream's kind ("DD+.stream"); empty for a kind that has no box.
std::string slotName(StreamKey stream);

// ".0", ".1" for video; ".00" ... ".15" for audio and subpicture.
std::string slotSuffix(StreamGroup group, int slot);

} // namespace korvath
