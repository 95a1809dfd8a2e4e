#pragma once
// A playback time as the IFO files keep it: hours, minutes, seconds and frames in BCD, the
// frame rate in the top two bits of the frames byte (01: 25 a second, 11: 30 at 1001/1000).

#include "DvdTitles.h"
#include "Ticks.h"

#include <cstdint>

namespace korvath::disc {

struct DvdTime {
    std::uint8_t Hour = 0, Minute = 0, Second = 0, Frames = 0; // BCD; Frames with the rate bits
};

// The time on the 90 kHz clock. NTSC counts frames at 30 a second, each 1001/1000 as long, so
// a sum of cells is exact; a rate that is neither stands in with the title set's standard.
// Digits above 9 (a damaged field) count as their value; nothing here fails.
Ticks dvdTimeTicks(DvdTime time, DvdVideoStandard standard);

} // namespace korvath::disc
