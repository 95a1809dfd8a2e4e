#include "PartStreams.h"

#include "SlotNames.h"

#include <algorithm>

namespace korvath::mkv {

namespace {

// Every box of a group: the window's and those of the slots it has no box for.
int allBoxes(const StreamGroupInfo& group) { return std::max(group.Boxes, group.Outputs); }

} // namespace

// A box is ticked when the detection found its slot's stream or a track names it (the last
// track naming a box gives its caption), as the window's boxes stand after Read XPL and with
// the boxes it lacks ticked.
PartStreams::PartStreams(const EngineState& tables, const std::vector<PlaylistTrack>* tracks) {
    std::array<std::array<const PlaylistTrack*, MaxGroupOutputs>, StreamGroups.size()> named{};
    if (tracks)
        for (const PlaylistTrack& track : *tracks)
            if (track.HasBox && track.Slot >= 0 && track.Slot < allBoxes(groupInfo(track.Group)))
                named[static_cast<std::size_t>(track.Group)][static_cast<std::size_t>(track.Slot)] = &track;
    for (const StreamGroupInfo& group : StreamGroups) {
        const SlotOwner* table = tables.slotTable(group.Group);
        for (int box = 0; box < allBoxes(group); ++box) {
            const PlaylistTrack* track = named[static_cast<std::size_t>(group.Group)][static_cast<std::size_t>(box)];
            const bool detected = box < group.Outputs && table[box].has_value();
            if (!track && !detected) continue;
            Ticked[static_cast<std::size_t>(group.Group)][static_cast<std::size_t>(box)] = true;
            Any = true;
            if (box >= group.Outputs) continue;
            std::string caption = track ? track->Caption : slotName(*table[box]) + slotSuffix(group.Group, box);
            Captions.set(group.Group, box, caption);
            Boxes.push_back({group.Group, box, std::move(caption)});
        }
    }
}

bool PartStreams::isTicked(StreamGroup group, int slot) const {
    return slot >= 0 && slot < MaxGroupOutputs && Ticked[static_cast<std::size_t>(group)][static_cast<std::size_t>(slot)];
}

} // namespace korvath::mkv
