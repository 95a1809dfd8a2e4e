/*
 * Watches one stream's time stamps as they arrive and reports where its time line jumps. The
 * video's watch reports no jump but records its shift in Run, and the other watches subtract what
 * was added since their own last stamp.
 */
#include "TimeLineJumps.h"

#include <algorithm>

namespace korvath::runs {

void TimeLineWatch::startLine(Pts32 pts, std::uint64_t bytesBefore) {
    // Keeps the finished line's span, so the mean step still covers all the distances counted in
    // Steps.
    if (Last) SpanBefore += Latest - Earliest;
    Earliest = Latest = LineFirst = pts;
    LineFirstAt = LatestAt = bytesBefore;
}

std::optional<Pts32> TimeLineWatch::endOfBytes(std::uint64_t bytesBefore) const {
    const Ticks span = Latest - LineFirst;
    // Without progress in both time and bytes there is no rate to extend. Otherwise 90000 ticks
    // over 100000 bytes put the end 18000 ticks past Latest after 20000 more bytes.
    if (span <= Ticks() || LatestAt <= LineFirstAt) return std::nullopt;
    const double ticksPerByte = static_cast<double>(span.count()) / static_cast<double>(LatestAt - LineFirstAt);
    return Latest + Ticks::fromSeconds(ticksPerByte * static_cast<double>(bytesBefore - LatestAt) / TicksPerSecond);
}

std::optional<TimeLineJump> TimeLineWatch::feed(Pts32 pts, std::uint64_t bytesBefore) {
    // LastPass and ShiftAtLast stay untouched, so a pass change or video shift is still seen at
    // the next different stamp.
    if (Last && pts == *Last) return std::nullopt; // another chunk of the same packet
    const bool newPass = Last && Run.Pass != LastPass;
    const Ticks videoMoved = Run.VideoShift - ShiftAtLast;
    std::optional<TimeLineJump> jump;
    bool freshLine = !Last;
    if (Last && Steps >= WatchSteps) {
        const Ticks span = SpanBefore + (Latest - Earliest);
        const Ticks step((span.count() + Steps / 2) / Steps);
        Ticks deviation = (pts - Latest) - step;
        Ticks tolerance = LargestStep + JoinRounding;
        if (!Video && videoMoved != Ticks()) {
            deviation -= videoMoved;
            tolerance += Run.VideoTolerance - JoinRounding;
        }
        if (deviation > tolerance || -deviation > tolerance) {
            if (Video) {
                Run.VideoShift += deviation;
                Run.VideoTolerance = tolerance;
            } else {
                const std::optional<Pts32> end = endOfBytes(bytesBefore);
                const Ticks placed = end ? (pts - *end) - videoMoved : deviation;
                jump = TimeLineJump{deviation, placed, newPass};
            }
            freshLine = true;
        } else if (!Video && videoMoved != Ticks()) {
            // A new line keeps the video's jump out of LargestStep, where it would widen the
            // tolerance for good.
            freshLine = true; // gone on with the video's new time line
        }
    }
    if (freshLine) {
        startLine(pts, bytesBefore);
    } else {
        const Ticks distance = pts - *Last;
        LargestStep = std::max(LargestStep, distance < Ticks() ? -distance : distance);
        ++Steps;
        if (pts - Earliest < Ticks()) Earliest = pts;
        if (pts - Latest > Ticks()) {
            Latest = pts;
            LatestAt = bytesBefore;
        }
    }
    Last = pts;
    LastPass = Run.Pass;
    ShiftAtLast = Run.VideoShift;
    return jump;
}

} // namespace korvath::runs
