#pragma once
// Where a stream's time line jumps inside a demux run, seen as its packets come: at a join of two
// files, at a DVD cell that starts a new time line, or anywhere its time stamps leave a hole or
// go back. The rule is the join warning's (StreamJoins), taken as the stream goes: the next time
// stamp is expected one mean step after the latest so far, and a jump is a deviation from there
// beyond the largest distance between two consecutive time stamps met so far plus JoinRounding.
// A stream is judged once it has shown WatchSteps distances: by then its largest step has come
// round (video in decoding order shows it within a group of pictures), where a join judges it
// from both files whole.
//
// Video stream 0 is the time line the others are placed on: its own jumps are the title's time
// line jumping (a file whose time stamps start afresh), so another stream is judged by its jump
// less what the video jumped since that stream's previous time stamp.

#include "StreamJoins.h"
#include "Ticks.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace korvath::runs {

inline constexpr std::int64_t WatchSteps = 16;

// What the streams of one run share: the pass being read and how far video stream 0's time line
// has jumped so far.
struct RunTimeLine {
    std::size_t Pass = 0;
    Ticks VideoShift;     // the video's jumps, summed
    Ticks VideoTolerance; // the tolerance of the video's last jump
};

// A jump found: how far the time stamp stands from where it was expected (positive a gap,
// negative an overlap), as the rule judges it and as the stream's bytes place it, and whether it
// came with the first time stamp of a later pass.
struct TimeLineJump {
    Ticks Deviation;
    // From where the bytes before it end, at the rate the time line before it took them (the
    // expected time stamp of the rule is one mean step on, which a short last packet misses);
    // the deviation where that rate is unknown.
    Ticks Placed;
    bool AtJoin = false;
};

class TimeLineWatch {
public:
    // `video`: this stream is video stream 0, whose jumps move the run's time line.
    TimeLineWatch(RunTimeLine& run, bool video) : Run(run), Video(video) {}

    // A time stamp of the stream, in the order the packets come, with the stream's bytes before
    // its packet; a jump of it (never for the video, whose jumps go into the run's time line),
    // after which its time line goes on from it.
    std::optional<TimeLineJump> feed(Pts32 pts, std::uint64_t bytesBefore);

private:
    void startLine(Pts32 pts, std::uint64_t bytesBefore);
    // Where the bytes before `bytesBefore` end on the current time line; empty when its rate is unknown.
    std::optional<Pts32> endOfBytes(std::uint64_t bytesBefore) const;

    RunTimeLine& Run;
    const bool Video;
    std::optional<Pts32> Last;  // the time stamp before, in packet order
    Pts32 Earliest, Latest;     // of the current time line
    Pts32 LineFirst;            // its first time stamp, and the stream's bytes before each
    std::uint64_t LineFirstAt = 0, LatestAt = 0;
    Ticks SpanBefore;           // the spans of the time lines before it
    std::int64_t Steps = 0;     // distances counted, over every time line
    Ticks LargestStep;
    std::size_t LastPass = 0;
    Ticks ShiftAtLast;          // the run's video shift at the time stamp before
};

} // namespace korvath::runs
