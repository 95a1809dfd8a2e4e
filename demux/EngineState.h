#pragma once
// The engine's own state: the stream tables, the frame counters and the records of what the last
// pass found. Only the engine writes it; others read it, and keep a pass's outcome.

#include "BlockPass.h"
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
    // Frames counted per video slot in the pass; none when it did not run to its end.
    std::int32_t FrameCount[2] = {0, 0};

    // Every stream the pass met, in order of first sight (slot sharers and MPEG audio included).
    std::vector<StreamRecord> Streams;
    // Bytes of the source the pass went through (less than its size after a stop).
    std::uint64_t BytesRead = 0;

    EngineState() { resetTables(); }
    void resetTables();

    // The table of a group: VideoStreams, AudioStreams or SubStreams.
    SlotOwner* slotTable(StreamGroup group);
    const SlotOwner* slotTable(StreamGroup group) const;

    // The record of a code, or nullptr when the pass has not met it.
    const StreamRecord* find(CodeSpace space, std::uint8_t code) const;
};

// What one pass found and how it ended, kept after the pass (the engine starts afresh at the next).
struct PassOutcome {
    std::vector<StreamRecord> Streams;   // in order of first sight
    std::int32_t FrameCount[2] = {0, 0}; // per video slot; 0 unless the pass completed
    PassEnd End = PassEnd::Completed;
    bool CountedFrames = false;          // "Count frames" was on at the pass's end
    std::uint64_t BytesRead = 0;         // of the source, up to where the pass ended

    // Ended by Cancel or by the fast check: nothing was counted.
    bool cutShort() const { return End != PassEnd::Completed; }
};

// part of the bytes a pass read, as the same share of another count of bytes (a run's source):
// part x bytes / read, 0 when the pass read nothing. The room set aside for an output is sized so.
inline std::uint64_t shareOfBytes(std::uint64_t part, std::uint64_t read, std::uint64_t bytes) {
    if (read == 0) return 0;
    return static_cast<std::uint64_t>(static_cast<long double>(bytes) * static_cast<long double>(part) /
                                      static_cast<long double>(read));
}

} // namespace korvath
