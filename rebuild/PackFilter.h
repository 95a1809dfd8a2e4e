#pragma once
// The rebuild's decision on one 2048-byte pack: written or left out, and the bytes changed on
// the way (the id of a renumbered stream, the bounds of a system header). Only the first
// packet of a pack is looked at, at fixed places after the pack header.

#include "EngineHost.h"
#include "EngineState.h"
#include "Renumbering.h"

#include <cstddef>
#include <cstdint>

namespace korvath {

inline constexpr bool InRange(int x, int lo, int hi) { return lo <= x && x <= hi; }

class PackFilter {
public:
    // The slot tables are those the last engine pass left; the boxes are read at every pack.
    PackFilter(const EngineState& tables, const StreamSelection& boxes, Renumbering& numbering, MessageLog& log);

    // Whether the block is written. Only a block that begins with a pack start code is; a
    // kept pack may have its stream's id or its system header's bounds changed in place.
    bool filter(std::uint8_t* block, std::size_t n);

    // True when a packet of this id is left out: its slot's box is not ticked, or no unique id
    // is left for it. An id in no slot is never left out for its box. A kept id gets its new
    // id on its first packet.
    bool VideoDrop(std::uint8_t id);
    bool AudioDrop(std::uint8_t id, CodeSpace space = CodeSpace::SubStreamId);
    bool SubDrop(std::uint8_t id);

    // Packs whose first packet is not where their pack header puts it, or is cut off before
    // the bytes the filter reads: copied unchanged.
    std::uint64_t oddPacks() const { return OddPacks; }

private:
    Renumbering::Decision decide(const FilterRow& row, std::uint8_t id);
    bool boxUnticked(StreamGroup group, std::uint8_t id) const;
    void note(CodeSpace space, std::uint8_t id, const Renumbering::Decision& decision);
    void patchSystemHeader(std::uint8_t* header);

    const EngineState& Tables;
    const StreamSelection& Boxes;
    Renumbering& Numbering;
    MessageLog& Log;
    std::uint64_t OddPacks = 0;
};

} // namespace korvath
