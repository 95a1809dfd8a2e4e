#pragma once
// Gives every frame of a track its presentation and decoding time on the source's clock. A frame
// with time stamps keeps them (no DTS: decoded when shown). One without follows the frame before:
// its decoding time one frame length on; audio and B pictures are shown when decoded, other
// pictures as much later as the last stamped one was.

#include "FrameSource.h"

#include <optional>

namespace korvath::mux {

struct FrameTimes {
    Pts32 Pts;
    Pts32 Dts;
};

class TrackClock {
public:
    // The frame's times; none before the track's first stamped frame (nothing to count from).
    std::optional<FrameTimes> times(const MuxFrame& frame);

private:
    std::optional<FrameTimes> Last;
    Ticks LastLength;
    Ticks Reorder; // PTS - DTS of the last stamped picture that is not a B picture
};

} // namespace korvath::mux
