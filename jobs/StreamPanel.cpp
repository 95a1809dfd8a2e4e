/*
 * Keeps the state of the stream boxes and passes changes on to the view, which may be null.
 * Group-wide access goes through a span over the used part of the group's row in Pages, single
 * boxes through a lookup that throws when the index is out of range. The setters write first and
 * notify afterwards. A changed tick also leads through updateDemuxEnabled to setDemuxEnabled,
 * which notifies the view only when the command's state flips.
 */
#include "StreamPanel.h"

#include <stdexcept>

namespace korvath {

StreamPanel::StreamPanel(JobsView* view) : View(view) {
    for (const StreamGroupInfo& info : StreamGroups)
        for (StreamBox& box : mutableBoxes(info.Group)) box.Caption = info.DesignCaption;
}

int StreamPanel::boxCount(StreamGroup group) { return groupInfo(group).Boxes; }

// The larger count wins because either can exceed the other: video has 8 boxes but only 2 outputs,
// so 8 are kept.
int StreamPanel::allBoxCount(StreamGroup group) { return std::max(groupInfo(group).Boxes, groupInfo(group).Outputs); }

std::string StreamPanel::boxName(StreamGroup group, int box) {
    return groupInfo(group).BoxPrefix + slotNumber(group, box);
}

std::span<const StreamBox> StreamPanel::boxes(StreamGroup group) const {
    return std::span<const StreamBox>(Pages[static_cast<std::size_t>(group)]).first(static_cast<std::size_t>(allBoxCount(group)));
}

std::span<StreamBox> StreamPanel::mutableBoxes(StreamGroup group) {
    return std::span<StreamBox>(Pages[static_cast<std::size_t>(group)]).first(static_cast<std::size_t>(allBoxCount(group)));
}

const StreamBox& StreamPanel::box(StreamGroup group, int box) const {
    const auto all = boxes(group);
    if (box < 0 || static_cast<std::size_t>(box) >= all.size()) throw std::out_of_range("no such stream box");
    return all[static_cast<std::size_t>(box)];
}

StreamBox& StreamPanel::mutableBox(StreamGroup group, int box) {
    // Shares the range check of the const lookup. Casting const away is allowed because this
    // member runs on a non-const panel.
    return const_cast<StreamBox&>(static_cast<const StreamPanel&>(*this).box(group, box));
}

void StreamPanel::changed(StreamGroup group, int box) {
    if (View && box < boxCount(group)) View->boxChanged(group, box); // the window's boxes only
}

void StreamPanel::setEnabled(StreamGroup group, int box, bool enabled) {
    mutableBox(group, box).Enabled = enabled;
    changed(group, box);
}

void StreamPanel::setCaption(StreamGroup group, int box, std::string caption) {
    mutableBox(group, box).Caption = std::move(caption);
    changed(group, box);
}

void StreamPanel::setHint(StreamGroup group, int box, std::string hint) {
    mutableBox(group, box).Hint = std::move(hint);
    changed(group, box);
}

void StreamPanel::setTicked(StreamGroup group, int box, bool ticked) {
    StreamBox& target = mutableBox(group, box);
    // Setting the state a box already has notifies nobody, unlike the other box setters.
    if (target.Ticked == ticked) return;
    target.Ticked = ticked;
    changed(group, box);
    // Must follow the write above, since it scans the stored ticks of every group.
    updateDemuxEnabled();
}

void StreamPanel::resetBoxes() {
    for (const StreamGroupInfo& info : StreamGroups) {
        for (int box = 0; box < allBoxCount(info.Group); ++box) {
            StreamBox& target = mutableBox(info.Group, box);
            target.Enabled = false;
            target.Caption = info.ResetCaption;
            changed(info.Group, box);
        }
    }
}

void StreamPanel::tickBoxesTheWindowLacks() {
    for (const StreamGroupInfo& info : StreamGroups)
        for (int box = boxCount(info.Group); box < allBoxCount(info.Group); ++box)
            if (this->box(info.Group, box).Enabled) setTicked(info.Group, box, true);
}

void StreamPanel::updateDemuxEnabled() {
    bool anyTicked = false;
    for (const StreamGroupInfo& info : StreamGroups)
        for (const StreamBox& box : boxes(info.Group)) anyTicked = anyTicked || box.Ticked;
    setDemuxEnabled(anyTicked);
}

void StreamPanel::setDemuxEnabled(bool enabled) {
    if (DemuxEnabled == enabled) return;
    // Stored before the call below, so a view that asks demuxEnabled from within it reads the new
    // state.
    DemuxEnabled = enabled;
    if (View) View->commandsChanged();
}

bool StreamPanel::isTicked(StreamGroup group, int slot) const {
    const auto all = boxes(group);
    // A slot outside the group counts as unticked here, where box would throw.
    return slot >= 0 && static_cast<std::size_t>(slot) < all.size() && all[static_cast<std::size_t>(slot)].Ticked;
}

} // namespace korvath
