#pragma once
// The outputs of one demux pass: VideoOut[0..1], AudioOut[0..15], SubOut[0..31], one per ticked
// box for the stream that owns its slot, and an output of its own for each other stream of a
// ticked slot (a stream sharing the slot with an earlier one).

#include "OutputFile.h"
#include "StreamCodes.h"
#include "StreamGroups.h"

#include <utility>
#include <vector>

namespace korvath {

struct OutputSet {
    ByteSink* VideoOut[2] = {};
    ByteSink* AudioOut[16] = {};
    ByteSink* SubOut[32] = {};

    // The output of a group's slot; null for none or a slot that cannot have one.
    ByteSink* of(StreamGroup group, int slot) const;
    void set(StreamGroup group, int slot, ByteSink* out);
    // The output of a stream of its own; null for none.
    ByteSink* ofStream(StreamKey stream) const {
        for (const auto& [key, out] : OwnOutputs)
            if (key == stream) return out;
        return nullptr;
    }
    void setStream(StreamKey stream, ByteSink* out) { OwnOutputs.emplace_back(stream, out); }
    template <typename Action>
    void forEach(Action action) const {
        for (const StreamGroupInfo& info : StreamGroups)
            for (int slot = 0; slot < info.Outputs; ++slot)
                if (ByteSink* out = of(info.Group, slot)) action(*out);
        for (const auto& own : OwnOutputs) action(*own.second);
    }
    // Every output, in group and slot order, then the streams' own.
    std::vector<ByteSink*> all() const {
        std::vector<ByteSink*> outs;
        forEach([&](ByteSink& out) { outs.push_back(&out); });
        return outs;
    }

private:
    ByteSink* const* slots(StreamGroup group) const;

    std::vector<std::pair<StreamKey, ByteSink*>> OwnOutputs; // in the order they were given

};

} // namespace korvath
