/*
 * Turns a stream's code into caption text; a code without a table entry or box name gives an empty
 * string.
 */
#include "SlotNames.h"

#include "StreamCodes.h"

namespace korvath {

std::string slotName(StreamKey stream) {
    const StreamCode* entry = findStreamCode(stream.Space, stream.Code);
    return entry && entry->SlotName ? entry->SlotName : std::string();
}

std::string slotSuffix(StreamGroup group, int slot) { return "." + slotNumber(group, slot); }

} // namespace korvath
