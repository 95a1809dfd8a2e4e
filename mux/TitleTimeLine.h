#pragma once
// Where each frame of a title plays on the title's clock. Frames come from their tracks' sources
// with the time stamps of the packets they began in; each track's clock (TrackClock) times them
// on the source's clock, and a time line maps that clock onto the title's: the first part's first
// video frame plays at 0, so a track that begins later or earlier plays at its own time.
//
// A new time line begins with each part of the title, at a join of files, and where the time
// stamps leave the one before (a DVD cell that starts afresh). Where its time stamps go on from the
// one before (at most LongestGap after the video's end, at most OverlapWindow before it), they
// place it: a gap stays a gap; an overlap is trimmed at the later side's first frame, each track's
// frames from there on left out. Where they do not, it plays where the title says (the part's
// TitleStart, the next of the title's cell starts) or else right after the video before it.
//
// The time lines are led by the first video track (without video, by every track): another
// track's frames wait until the leading track has shown where their time line plays, and follow
// it to the next one where their own time stamps jump or a join comes. A stamp that goes back a
// little (no more than OverlapWindow) away from a join belongs to no frame and is passed over.
// Frames are held back HeldBack behind the latest before they are handed on, so that an overlap
// can trim them; what each join and jump did is kept for the log.

#include "FrameSource.h"
#include "TrackClock.h"
#include "TrackProperties.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace korvath::mux {

// Where a part of the title plays.
struct TitlePart {
    // Where it plays when its time stamps do not go on from the part before's; none: right after
    // the video before it. With SourceStart: where that plays, whatever the time stamps say.
    std::optional<Ticks> TitleStart;
    std::optional<Pts32> SourceStart;
    std::optional<Ticks> TitleEnd;    // frames from here on are trimmed; none: the part runs on
};

// A frame on the title's clock.
struct PlacedFrame {
    std::size_t Track;
    Ticks Pts, Dts;
    MuxFrame Frame;
};

// What a join or a jump of the time stamps did.
struct TimeLineEvent {
    enum class Kind {
        Gap,         // a track's frames go on later than its last one ended: the gap is kept
        Overlap,     // a track's frames go on before its last one ended: its frames from there trimmed
        NewTimeLine  // the time stamps start afresh: the time line plays from At
    };
    Kind What = Kind::Gap;
    std::optional<std::size_t> Track; // Gap, Overlap: the track
    std::size_t Part = 0;             // the part it goes on in (from 0), and the one it came from
    std::size_t FromPart = 0;
    bool AtJoin = false;              // at a join of files or parts
    bool ByTitle = false;             // NewTimeLine: placed where the title says, not after the video
    Ticks Length;                     // Gap, Overlap: how long
    Ticks At;                         // where the track (the time line) goes on, on the title's clock
};

// What became of a track's frames.
struct TrackPlacement {
    std::optional<Ticks> First; // its first frame's time on the title's clock
    std::size_t FirstPart = 0;
    std::uint64_t LeftOut = 0;  // without a time (before the first stamped one), trimmed, or going back
};

class TitleTimeLine {
public:
    static constexpr Ticks OverlapWindow = Ticks(TicksPerSecond / 2);
    static constexpr Ticks LongestGap = Ticks(5 * TicksPerSecond);
    static constexpr Ticks HeldBack = Ticks(TicksPerSecond);
    // How long frames wait for a time line before they are placed as well as can be.
    static constexpr Ticks WaitLimit = Ticks(5 * TicksPerSecond);

    explicit TitleTimeLine(const std::vector<TrackKind>& tracks);

    // The payload that follows is the next part's, each track's clock starting afresh (the first
    // part needs no call; a call before any frame sets its TitleStart and TitleEnd).
    void beginPart(const TitlePart& part);
    // The payload that follows is the next file's, the streams going on (their sources mark the
    // first frame after it).
    void join();
    // Where the title's time lines that start afresh inside a part begin on its clock (a DVD
    // title's cells), in order.
    void timeLinesStartAt(std::vector<Ticks> starts);

    void take(std::size_t track, MuxFrame frame);
    // Places every frame still waiting for its time line.
    void finish();

    // The frames placed and held back long enough (all: every one), in the order they came, each
    // track's in decoding order.
    void release(std::vector<PlacedFrame>& out, bool all);
    bool placedAny() const { return Earliest.has_value(); }
    // The earliest time on the title's clock a frame was placed at.
    Ticks earliest() const { return Earliest.value_or(Ticks()); }

    const std::vector<TimeLineEvent>& events() const { return Events; }
    const TrackPlacement& placement(std::size_t track) const { return Tracks.at(track).Placed; }

private:
    struct Line {
        std::size_t Part = 0;
        std::optional<Pts32> Origin; // the source's time that plays at Start; none until its leader begins it
        Ticks Start;
        Pts32 Latest;                // its leader's latest decoding time on it

        Ticks titleOf(Pts32 t) const { return Start + (t - *Origin); }
        // Whether a time on the source's clock lies on it, as far as its leader has gone.
        bool holds(Pts32 t) const { return Origin && t - *Origin >= -OverlapWindow && t - Latest <= LongestGap; }
    };

    struct Track {
        TrackClock Clock;
        bool Judged = false; // joins matter: not for subtitles, each unit of which carries its own time
        std::size_t Line = 0;
        std::optional<Ticks> LastDts, End; // on the title's clock
        std::optional<Ticks> Released;     // the decoding time of its last frame handed on
        std::size_t LastPart = 0;
        bool AfterJoin = false;            // its first stamped frame after a join is still to come
        TrackPlacement Placed;
    };
    struct Waiting {
        std::size_t Track;
        std::size_t Line; // may be one not begun yet
        FrameTimes Times;
        bool Stamped;
        MuxFrame Frame;
    };

    Ticks leaderEnd() const;
    std::size_t lineOf(const Track& track, const FrameTimes& times, bool jumps) const;
    void startLine(std::size_t line, Pts32 origin);
    std::size_t newLine(Pts32 origin, bool atJoin);
    void startWaitingLine(std::size_t line);
    void placeWaiting(std::size_t line);
    void placeAllWaiting();
    void place(std::size_t track, std::size_t line, const FrameTimes& times, bool stamped, MuxFrame frame);
    void trimFrom(std::size_t track, Ticks pts);

    std::vector<Line> Lines;
    std::map<std::size_t, TitlePart> Given; // by the line a part begins
    std::vector<std::optional<Ticks>> PartEnds;
    std::vector<Track> Tracks;
    std::size_t Leader = 0;
    std::vector<Waiting> Unplaced;
    std::deque<PlacedFrame> Held;
    std::vector<PlacedFrame> Ready;     // placed and not held back
    std::vector<Ticks> CellStarts;
    std::optional<std::size_t> JoinLine; // the line the leading track took at the latest join
    std::size_t Part = 0;
    bool Taken = false;                  // a frame has come
    std::optional<Ticks> Earliest, Latest;
    std::vector<TimeLineEvent> Events;
};

} // namespace korvath::mux
