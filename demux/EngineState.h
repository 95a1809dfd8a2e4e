#pragma once
// The engine's shared state: the stream tables, the frame counters, the two shell flags and the
// records of what the last pass found. One object, owned by whoever owns the engine.

#include "StreamGroups.h"
#include "StreamRecord.h"

#include <cstdint>
#include <vector>

namespace korvath {

struct EngineState {
    // Per slot -1, or the code of the stream that owns the slot in this pass.
    std::int32_t VideoStreams[16];
    std::int32_t AudioStreams[16];
    std::int32_t SubStreams[32];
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
    std::int32_t* slotTable(StreamGroup group);
    const std::int32_t* slotTable(StreamGroup group) const;

    // The record of a code, or nullptr when the pass has not met it.
    const StreamRecord* find(CodeSpace space, std::uint8_t code) const;
};

} // namespace korvath
