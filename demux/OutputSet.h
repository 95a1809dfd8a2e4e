#pragma once
// The outputs of one demux pass: VideoOut[0..1], AudioOut[0..15], SubOut[0..15], one per ticked box.

#include "OutputFile.h"
#include "StreamGroups.h"

#include <vector>

namespace korvath {

struct OutputSet {
    ByteSink* VideoOut[2] = {};
    ByteSink* AudioOut[16] = {};
    ByteSink* SubOut[16] = {};

    // The output of a group's slot; null for none or a slot without a box that has one.
    ByteSink* of(StreamGroup group, int slot) const;
    void set(StreamGroup group, int slot, ByteSink* out);
    template <typename Action>
    void forEach(Action action) const {
        for (const StreamGroupInfo& info : StreamGroups)
            for (int slot = 0; slot < info.Outputs; ++slot)
                if (ByteSink* out = of(info.Group, slot)) action(*out);
    }
    // Every output, in group and slot order.
    std::vector<ByteSink*> all() const {
        std::vector<ByteSink*> outs;
        forEach([&](ByteSink& out) { outs.push_back(&out); });
        return outs;
    }

private:
    ByteSink* const* slots(StreamGroup group) const;
};

} // namespace korvath
