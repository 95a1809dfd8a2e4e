#pragma once
// Which ids the rebuild decides on and renumbers, where each id sits in a pack, which slot
// table and boxes decide, and which ids a renumbered stream may take in the copy.

#include "EngineHost.h"
#include "StreamCodes.h"

#include <cstdint>

namespace korvath {

struct FilterRow {
    // StreamId: the first packet's stream id itself; StreamIdExtension: the last PES header
    // byte of a 0xFD packet; SubStreamId: the first payload byte of a 0xBD packet.
    CodeSpace Space;
    std::uint8_t First;
    std::uint8_t Last;
    StreamGroup Group; // slot table, boxes and count
    // The ids of the same kind in the copy: a renumbered stream stays among them.
    std::uint8_t OutFirst;
    std::uint8_t OutLast;
};

// The row that decides on an id, or nullptr: packets of other ids are copied unchanged.
const FilterRow* rowFor(CodeSpace space, std::uint8_t id);

// The row whose renumbered streams could take this id in the copy, or nullptr when none can
// (an id copied unchanged can then never meet a renumbered one).
const FilterRow* rowTaking(CodeSpace space, std::uint8_t id);

// The usual new id: numbered from 0 per group in the order of first sight.
//   video: 0x55/0x56 -> 0x55 + count; otherwise the id with bit 0 cleared, OR count
//   audio: 0xCx -> 0xC0 OR count; otherwise the id AND 0xF8, OR count
//   subpicture: the id AND 0xE0, OR count
std::uint8_t usualNewId(StreamGroup group, std::uint8_t id, std::uint8_t count);

} // namespace korvath
