/*
 * Times one track's frames in the order they come: times() takes a frame's stamps or asks
 * counted(), then keeps the result as the base for the next frame.
 */
#include "TrackClock.h"

namespace korvath::mux {

namespace {

// An IDR picture starts the order count again.
bool idr(const MuxFrame& frame) { return frame.ShownAfterIdr && frame.Key && *frame.ShownAfterIdr == Ticks(); }

} // namespace

std::optional<FrameTimes> TrackClock::counted(const MuxFrame& frame) const {
    if (!Last) return std::nullopt;
    FrameTimes now;
    now.Dts = Last->Dts + LastLength;
    // With Ordered shown at 1000 and 80 after its IDR picture, a frame 120 after it is shown at
    // 1040.
    if (frame.ShownAfterIdr && Ordered && !idr(frame)) now.Pts = Ordered->Pts + (*frame.ShownAfterIdr - Ordered->AfterIdr);
    else now.Pts = frame.Bidirectional ? now.Dts : now.Dts + Reorder;
    return now;
}

std::optional<FrameTimes> TrackClock::times(const MuxFrame& frame, bool takeStamps) {
    std::optional<FrameTimes> now;
    if (frame.Times.Pts && (takeStamps || !Last)) {
        now = FrameTimes{*frame.Times.Pts, frame.Times.Dts.value_or(*frame.Times.Pts)};
        if (!frame.Bidirectional) Reorder = now->Pts - now->Dts;
        if (frame.ShownAfterIdr) Ordered = Shown{now->Pts, *frame.ShownAfterIdr};
    } else {
        now = counted(frame);
        if (!now) return std::nullopt;
        // Later pictures count from this IDR picture; against the order before it their times
        // would come out too early.
        if (idr(frame)) Ordered = Shown{now->Pts, Ticks()};
    }
    Last = now;
    LastLength = frame.Duration;
    return now;
}

} // namespace korvath::mux
