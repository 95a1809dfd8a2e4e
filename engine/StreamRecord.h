#pragma once
// What a pass found about one stream, kept as data beside the log lines it produced: the
// command line's report and the detail lines are both made from it.

#include "DolbyInfo.h"
#include "StreamCodes.h"
#include "Vc1Info.h"

#include <cstdint>
#include <optional>

namespace korvath {

// From the LPCM header bytes of the stream's first packet.
struct LpcmDetails {
    int QuantisationBits = 0; // 16, 20 or 24; 0 for the reserved code
    int SamplingRate = 0;     // Hz
    int Channels = 0;
};

struct StreamRecord {
    const StreamCode* Entry = nullptr;
    std::uint8_t Code = 0;
    int Slot = 0;
    // Registered while its slot already belonged to another code: not demuxed.
    bool SharesSlot = false;
    // PTS of the stream's own first packet that carried one (low 32 bits, 90 kHz).
    std::optional<std::uint32_t> FirstPts;
    // Frames counted for this stream in the pass (video owning a slot only).
    std::uint32_t Frames = 0;
    std::optional<Vc1Details> Vc1;
    std::optional<DolbyDetails> Dolby;
    std::optional<LpcmDetails> Lpcm;
};

} // namespace korvath
