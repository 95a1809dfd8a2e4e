/*
 * Builds the names of streams and slots from the code table, and joins them into a hint when
 * several streams share one slot.
 */
#include "SlotNames.h"

#include "StreamCodes.h"

namespace korvath {

std::string slotName(StreamKey stream) {
    // An unknown code and an entry with a null SlotName both give an empty name.
    const StreamCode* entry = findStreamCode(stream.Space, stream.Code);
    return entry && entry->SlotName ? entry->SlotName : std::string();
}

std::string slotSuffix(StreamGroup group, int slot) { return "." + slotNumber(group, slot); }

std::string sharedSlotHint(const std::vector<StreamRecord>& streams, StreamGroup group, int slot) {
    std::string names;
    int count = 0;
    for (const StreamRecord& record : streams) {
        if (record.Entry->Group != group || record.Slot != slot) continue;
        // The count before this record decides the separator, so the first name gets none.
        if (count++ > 0) names += " + ";
        names += slotName({record.Entry->Space, record.Code}) + slotSuffix(group, slot);
    }
    return count > 1 ? names + ": each written to its own file" : std::string();
}

} // namespace korvath
