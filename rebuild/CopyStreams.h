#pragma once
// What became of each stream a rebuild run met: its id in the copy, or left out; and whether
// the detection run had found it (a stream it never saw has no box, so nobody chose about it).
// Lives for the whole run, like the new ids, so a split feature is reported as one copy.

#include "StreamCodes.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korvath {

struct CopyStream {
    const StreamCode* Entry = nullptr;
    std::uint8_t Id = 0;               // in the source
    bool Detected = false;             // found by the last engine pass before the run
    std::optional<std::uint8_t> NewId; // in the copy; empty: left out
};

class CopyStreams {
public:
    CopyStreams();

    // A packet of the stream: kept under newId, or left out (empty). Once kept, a stream stays
    // in the report with the id it was given, also if later packets are left out. True when
    // this packet is the stream's first kept one.
    bool met(const StreamCode& entry, std::uint8_t id, bool detected, std::optional<std::uint8_t> newId);

    // In the order of first sight.
    const std::vector<CopyStream>& all() const { return Streams; }
    // Streams the detection run did not find that the copy holds, per group.
    int undetectedKept(StreamGroup group) const { return UndetectedKept[static_cast<int>(group)]; }

private:
    std::int16_t Index[3][256]; // per code space and id: the entry in Streams, or -1
    std::vector<CopyStream> Streams;
    int UndetectedKept[3] = {0, 0, 0};
};

} // namespace korvath
