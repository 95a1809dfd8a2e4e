#include "SlotNames.h"

#include "StreamCodes.h"

namespace korvath {

// The code table holds the box names; a code is looked up in every space and the entry of
// the box's group that carries a name wins (stream id 0xC0 is MPEG audio, which has no box;
// sub-stream id 0xC0 is Dolby Digital Plus).
std::string slotName(StreamGroup group, std::int32_t code) {
    if (code < 0 || code > 0xFF) return {};
    for (CodeSpace space : {CodeSpace::StreamId, CodeSpace::StreamIdExtension, CodeSpace::SubStreamId}) {
        const StreamCode* entry = findStreamCode(space, static_cast<std::uint8_t>(code));
        if (entry && entry->Group == group && entry->SlotName) return entry->SlotName;
    }
    return {};
}

std::string slotSuffix(StreamGroup group, int slot) { return "." + slotNumber(group, slot); }

} // namespace korvath
