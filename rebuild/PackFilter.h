#pragma once
// The rebuild's decision on one 2048-byte pack and on each packet in it. A packet of a stream
// the user did not choose is left out: a pack holding nothing else goes, and in a pack that
// also holds packets that stay, it becomes a padding packet of the same length, so the pack
// keeps its size and every byte of the streams kept. Kept packets may have their stream's id
// changed in place, system headers their bounds.

#include "EngineHost.h"
#include "EngineState.h"
#include "Renumbering.h"
#include "StreamChoice.h"

#include <cstddef>
#include <cstdint>

namespace korvath {

class PackFilter {
public:
    // The slot tables and the records of what the last engine pass found; the boxes are read
    // at every packet.
    PackFilter(const EngineState& tables, const StreamSelection& boxes, Renumbering& numbering, MessageLog& log,
               const StreamChoice* choice = nullptr);

    // Whether the block is written. Only a block that begins with a pack start code is.
    bool filter(std::uint8_t* block, std::size_t n);

    // True when a packet of this id is left out: the detection run found the stream and its
    // box is not ticked (or it has no box of its own), or no unique id is left for it. A
    // stream the detection run did not find is kept. A kept id gets its new id on its first packet.
    bool leavesOut(CodeSpace space, std::uint8_t id) { return dropped(space, id); }
    // Whether the boxes or the choice leave out a stream the last engine pass found (before a new
    // id is looked for it); nothing is noted.
    bool leftOutByChoice(const StreamRecord& stream) const {
        return chosenAway(stream.Entry, stream.Entry->Space, stream.Code);
    }

    // Packs whose first packet is not where their pack header puts it, or packets cut off
    // before the bytes the filter reads: copied unchanged.
    std::uint64_t oddPacks() const { return OddPacks; }

private:
    enum class Fate { Other, Padding, Kept, Dropped };
    Fate packet(std::uint8_t* p, std::size_t left, bool& odd);
    bool dropped(CodeSpace space, std::uint8_t& idByte);
    bool chosenAway(const StreamCode* entry, CodeSpace space, std::uint8_t id) const;
    void note(CodeSpace space, std::uint8_t id, const Renumbering::Decision& decision);
    void patchSystemHeader(std::uint8_t* header);

    const EngineState& Tables;
    const StreamSelection& Boxes;
    const StreamChoice* Choice;
    Renumbering& Numbering;
    MessageLog& Log;
    bool Detected[3][256] = {}; // per code space and id: found by the last engine pass
    std::uint64_t OddPacks = 0;
};

} // namespace korvath
