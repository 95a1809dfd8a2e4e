#pragma once
// The name part of a stream box's caption, from the code that a pass registered in its slot,
// and the slot suffix that follows it ("VC-1.stream" + ".0", "DD+.stream" + ".03").

#include "EngineHost.h"
#include "StreamCodes.h"
#include "StreamRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvath {

// The box name of a stream's kind ("DD+.stream"); empty for a kind that has no box.
std::string slotName(StreamKey stream);

// ".0", ".1" for video; ".00" ... ".15" for audio and subpicture.
std::string slotSuffix(StreamGroup group, int slot);

// The hint of a box whose slot holds more than one of the streams a pass met: each by the name
// of its kind, in order of first sight ("DD.stream.00 + DTSHD.stream.00: each written to its
// own file"). Empty for a slot of one stream or none.
std::string sharedSlotHint(const std::vector<StreamRecord>& streams, StreamGroup group, int slot);

} // namespace korvath
