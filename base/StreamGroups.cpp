/*
 * Checks the stream group table at compile time and pads slot numbers to their group's width.
 */
#include "StreamGroups.h"

namespace korvath {

// groupInfo() casts the group to an index, so a reordered row stops the build here.
static_assert(groupInfo(StreamGroup::Video).Group == StreamGroup::Video &&
                  groupInfo(StreamGroup::Audio).Group == StreamGroup::Audio &&
                  groupInfo(StreamGroup::Subpicture).Group == StreamGroup::Subpicture,
              "the table is indexed by the group");
static_assert([] {
    for (const StreamGroupInfo& info : StreamGroups)
        if (info.Outputs > MaxGroupOutputs || info.Boxes > MaxGroupBoxes || info.Outputs > info.Slots) return false;
    return true;
}(), "per-slot arrays hold every group's boxes and outputs, and every output has a slot");

std::string slotNumber(StreamGroup group, int slot) {
    std::string number = std::to_string(slot);
    const auto digits = static_cast<std::size_t>(groupInfo(group).Digits);
    // Audio slot 3 becomes 03; audio slot 12 and video slot 1 stay as they are.
    if (number.size() < digits) number.insert(0, digits - number.size(), '0');
    return number;
}

} // namespace korvath
