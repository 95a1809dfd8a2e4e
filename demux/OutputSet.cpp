/*
 * Maps a stream group and slot to a place in three fixed arrays; outside a group's range a read
 * gives null and a write does nothing.
 */
#include "OutputSet.h"

#include <type_traits>

namespace korvath {

ByteSink* const* OutputSet::slots(StreamGroup group) const {
    // The range checks below take Outputs for the array length, so a mismatch must not compile.
    static_assert(std::extent_v<decltype(VideoOut)> == groupInfo(StreamGroup::Video).Outputs &&
                  std::extent_v<decltype(AudioOut)> == groupInfo(StreamGroup::Audio).Outputs &&
                  std::extent_v<decltype(SubOut)> == groupInfo(StreamGroup::Subpicture).Outputs);
    ByteSink* const* const all[] = {VideoOut, AudioOut, SubOut};
    return all[static_cast<int>(group)];
}

ByteSink* OutputSet::of(StreamGroup group, int slot) const {
    return slot >= 0 && slot < groupInfo(group).Outputs ? slots(group)[slot] : nullptr;
}

void OutputSet::set(StreamGroup group, int slot, ByteSink* out) {
    if (slot >= 0 && slot < groupInfo(group).Outputs) const_cast<ByteSink**>(slots(group))[slot] = out;
}

} // namespace korvath
