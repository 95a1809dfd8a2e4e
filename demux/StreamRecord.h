#pragma once
// What a pass found about one stream, kept as data beside the log lines it produced: the
// command line's report and the detail lines are both made from it.

#include "DolbyReport.h"
#include "LpcmHeader.h"
#include "StreamCodes.h"
#include "StreamProperties.h"
#include "SubpictureUnit.h"
#include "Ticks.h"
#include "Vc1Report.h"

#include <cstdint>
#include <optional>

namespace korvath {

struct StreamRecord {
    const StreamCode* Entry = nullptr;
    std::uint8_t Code = 0;
    int Slot = 0;
    // Registered while its slot already belonged to another code: written to an output of its own.
    bool SharesSlot = false;
    // PTS of the stream's own first packet that carried one.
    std::optional<Pts32> FirstPts;
    // Time stamps of later packets as offsets from FirstPts (Pts32::since): video packets come in
    // decoding order, so the earliest need not be the first.
    Ticks EarliestPtsOffset;
    Ticks LatestPtsOffset;
    // How many packets carried a time stamp, the offset of the last of them, and the largest
    // distance (either way) between two consecutive ones: what a join of two files is judged by.
    std::uint32_t PtsCount = 0;
    Ticks LastPtsOffset;
    Ticks LargestPtsStep;
    // Frames counted for this stream in the pass (video owning a slot only).
    std::uint32_t Frames = 0;
    // Bytes of its payload the pass met (what a demux pass hands its output): against the bytes
    // the pass read, its share of the source, by which room for its output is set aside.
    std::uint64_t PayloadBytes = 0;
    std::optional<Vc1Details> Vc1;
    std::optional<DolbyHeader> Dolby;
    std::optional<LpcmDetails> Lpcm;
    // Subpictures: the layout of the first unit whose start was met (2-bit DVD, 8-bit HD DVD).
    std::optional<SubpictureLayout> SubLayout;
    // From the stream's own headers, searched in its first chunks.
    StreamProperties Properties;

    // From the earliest to the latest time stamp; empty without one.
    std::optional<double> ptsSpanSeconds() const {
        if (!FirstPts) return std::nullopt;
        return (LatestPtsOffset - EarliestPtsOffset).seconds();
    }
    // The stream that holds video slot 0: the time line the others are measured against.
    bool holdsVideoSlot0() const { return Entry->Group == StreamGroup::Video && Slot == 0 && !SharesSlot; }
};

} // namespace korvath
