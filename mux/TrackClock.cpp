#include "TrackClock.h"

namespace korvath::mux {

std::optional<FrameTimes> TrackClock::times(const MuxFrame& frame) {
    FrameTimes now;
    if (frame.Times.Pts) {
        now.Pts = *frame.Times.Pts;
        now.Dts = frame.Times.Dts.value_or(now.Pts);
        if (!frame.Bidirectional) Reorder = now.Pts - now.Dts;
    } else if (Last) {
        now.Dts = Last->Dts + LastLength;
        now.Pts = frame.Bidirectional ? now.Dts : now.Dts + Reorder;
    } else {
        return std::nullopt;
    }
    Last = now;
    LastLength = frame.Duration;
    return now;
}

} // namespace korvath::mux
