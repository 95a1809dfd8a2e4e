#pragma once
// The caption of each slot's box, by group and slot: what a run's summary names a slot's stream
// by. The window's panel gives its boxes' captions; a run that names the slots itself gives
// each found one its kind and slot ("VC-1.stream.0").

#include "StreamGroups.h"

#include <array>
#include <string>

namespace korvath {

class SlotCaptions {
public:
    // Empty for a slot without a box or one not given a caption.
    const std::string& of(StreamGroup group, int slot) const {
        static const std::string none;
        if (slot < 0 || slot >= MaxGroupOutputs) return none;
        return Captions[static_cast<std::size_t>(group)][static_cast<std::size_t>(slot)];
    }
    void set(StreamGroup group, int slot, std::string caption) {
        if (slot >= 0 && slot < MaxGroupOutputs)
            Captions[static_cast<std::size_t>(group)][static_cast<std::size_t>(slot)] = std::move(caption);
    }

private:
    std::array<std::array<std::string, MaxGroupOutputs>, StreamGroups.size()> Captions;
};

} // namespace korvath
