#pragma once
// The engine's shared state: the stream tables, the frame counters, the two shell flags and the
// records of what the last pass found. One object, owned by whoever owns the engine.

#include "StreamGroups.h"
#include "StreamRecord.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korvath {

// The stream that owns a slot in this pass; empty while none does.
using SlotOwner = std::optional<StreamKey>;

struct EngineState {
    // Per slot, the stream that owns it in this pass.
    SlotOwner VideoStreams[16];
    SlotOwner AudioStreams[16];
    SlotOwner SubStreams[32];
    std::uint8_t AudioPtsLogged[16];
    std::uint8_t VideoPtsLogged[2];
    // Frames counted per video slot; the runs clear it, the pass adds to it.
    std::int32_t FrameCount[2] = {0, 0};

    bool Cancelled = false; // a stop has been asked for; the pass ends at its next block
    bool Demuxing = false;  // the running pass writes files

    // Every stream the pass met, in order of first sight (slot sharers and MPEG audio included).
    std::vector<StreamRecord> Streams;

    EngineState() { resetTables(); }
    void resetTables();

    // The table of a group: VideoStreams, AudioStreams or SubStreams.
    SlotOwner* slotTable(StreamGroup group);
    const SlotOwner* slotTable(StreamGroup group) const;

    // The record of a code, or nullptr when the pass has not met it.
    const StreamRecord* find(CodeSpace space, std::uint8_t code) const;
};

} // namespace korvath
