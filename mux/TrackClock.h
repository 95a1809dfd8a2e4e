#pragma once
// Gives every frame of a track its presentation and decoding time on the source's clock. A frame
// with time stamps keeps them (no DTS: decoded when shown). One without follows the frame before:
// its decoding time one frame length on; an H.264 picture is shown by its picture order after the
// last stamped picture since the IDR picture, other B pictures when decoded, other pictures as
// much later as the last stamped one was.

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
    // Without takeStamps a stamped frame is timed as one without (its stamps are no frame's).
    std::optional<FrameTimes> times(const MuxFrame& frame, bool takeStamps = true);
    // The times the frame would have without its stamps; none at the track's start.
    std::optional<FrameTimes> counted(const MuxFrame& frame) const;

private:
    std::optional<FrameTimes> Last;
    Ticks LastLength;
    Ticks Reorder; // PTS - DTS of the last stamped picture that is not a B picture
    // The last stamped H.264 picture since an IDR picture: its time and its place in the order.
    struct Shown {
        Pts32 Pts;
        Ticks AfterIdr;
    };
    std::optional<Shown> Ordered;
};

} // namespace korvath::mux
