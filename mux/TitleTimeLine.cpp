#include "TitleTimeLine.h"

#include <algorithm>

namespace korvath::mux {

namespace {

// Time stamps and frame lengths rounded to whole ticks leave a seamless join, or a frame's stamp
// against the frames counted before it, a little off: no gap, no overlap, no stamp to pass over.
constexpr Ticks JoinSlack = Ticks::fromMs(2);

} // namespace

TitleTimeLine::TitleTimeLine(const std::vector<TrackKind>& tracks) : Lines(1), PartEnds(1), Tracks(tracks.size()) {
    for (std::size_t i = 0; i < tracks.size(); ++i) Tracks[i].Judged = tracks[i] != TrackKind::Subtitle;
    // The first video track leads; without video, the first audio track; else the first.
    for (TrackKind kind : {TrackKind::Video, TrackKind::Audio}) {
        const auto found = std::find(tracks.begin(), tracks.end(), kind);
        if (found != tracks.end()) {
            Leader = static_cast<std::size_t>(found - tracks.begin());
            break;
        }
    }
}

void TitleTimeLine::beginPart(const TitlePart& part) {
    if (!Taken) {
        Given[0] = part;
        PartEnds[0] = part.TitleEnd;
        return;
    }
    // What still waits for the part before is placed as well as can be.
    placeAllWaiting();
    ++Part;
    PartEnds.push_back(part.TitleEnd);
    Line begun;
    begun.Part = Part;
    Lines.push_back(begun);
    Given[Lines.size() - 1] = part;
    for (Track& track : Tracks) {
        track.Clock = TrackClock();
        track.Line = Lines.size() - 1;
        track.AfterJoin = true;
    }
    JoinLine.reset();
}

void TitleTimeLine::join() { JoinLine.reset(); }

void TitleTimeLine::timeLinesStartAt(std::vector<Ticks> starts) { CellStarts = std::move(starts); }

Ticks TitleTimeLine::leaderEnd() const {
    const std::optional<Ticks>& end = Tracks.empty() ? Latest : Tracks[Leader].End;
    return end.value_or(Latest.value_or(Ticks()));
}

void TitleTimeLine::take(std::size_t index, MuxFrame frame) {
    Taken = true;
    Track& track = Tracks.at(index);
    if (frame.AfterJoin) track.AfterJoin = true;
    // How far its stamps stand from where the frames before it end: beyond the window they leave
    // its time line; a little back, away from a join, they are no frame's.
    bool jumps = false, takeStamps = true;
    if (const std::optional<FrameTimes> counted = track.Clock.counted(frame); track.Judged && frame.Times.Pts && counted) {
        const Ticks step = frame.Times.Dts.value_or(*frame.Times.Pts) - counted->Dts;
        if (step < -OverlapWindow || step > LongestGap) jumps = true;
        else if (step < -JoinSlack && !track.AfterJoin) takeStamps = false;
    }
    const std::optional<FrameTimes> times = track.Clock.times(frame, takeStamps);
    if (!times) {
        ++track.Placed.LeftOut;
        return;
    }
    const bool stamped = frame.Times.Pts && takeStamps;
    std::size_t line = track.Line;
    if (index == Leader) {
        if (!Lines[line].Origin) startLine(line, times->Pts);
        else if (jumps) line = newLine(times->Pts, track.AfterJoin);
        if (track.AfterJoin && stamped) JoinLine = line;
    } else {
        line = lineOf(track, *times, jumps);
    }
    track.Line = line;
    if (line >= Lines.size() || !Lines[line].Origin) {
        Unplaced.push_back({index, line, *times, stamped, std::move(frame)});
        // A time line that its leader does not begin soon is placed by the frames waiting for it.
        const auto first = std::find_if(Unplaced.begin(), Unplaced.end(), [line](const Waiting& w) { return w.Line == line; });
        if (Unplaced.back().Times.Dts - first->Times.Dts >= WaitLimit) startWaitingLine(line);
        return;
    }
    place(index, line, *times, stamped, std::move(frame));
}

std::size_t TitleTimeLine::lineOf(const Track& track, const FrameTimes& times, bool jumps) const {
    // Subtitles: the newest time line their time lies on.
    if (!track.Judged) {
        for (std::size_t k = Lines.size(); k-- > track.Line + 1;)
            if (Lines[k].holds(times.Pts)) return k;
        return track.Line;
    }
    if (track.AfterJoin && JoinLine && *JoinLine > track.Line) return *JoinLine;
    if (!jumps) return track.Line;
    for (std::size_t k = Lines.size(); k-- > track.Line + 1;)
        if (Lines[k].holds(times.Dts)) return k;
    // The leader's next time line, not begun yet.
    return std::max(track.Line + 1, Lines.size());
}

void TitleTimeLine::startLine(std::size_t index, Pts32 origin) {
    Line& line = Lines[index];
    const TitlePart given = Given.count(index) ? Given.at(index) : TitlePart{};
    line.Origin = given.SourceStart.value_or(origin);
    line.Latest = origin;
    if (given.SourceStart || index == 0) {
        line.Start = given.TitleStart.value_or(index == 0 ? Ticks() : leaderEnd());
    } else {
        // A part whose time stamps go on from the line before keeps their distance.
        const Ticks end = leaderEnd();
        std::optional<Ticks> goesOn;
        for (std::size_t k = index; k-- > 0;)
            if (Lines[k].Origin) {
                goesOn = Lines[k].titleOf(origin);
                break;
            }
        if (goesOn && *goesOn - end >= -OverlapWindow && *goesOn - end <= LongestGap) {
            line.Start = *goesOn;
        } else {
            line.Start = given.TitleStart.value_or(end);
            Events.push_back({TimeLineEvent::Kind::NewTimeLine, std::nullopt, line.Part, Tracks.empty() ? 0 : Tracks[Leader].LastPart,
                              true, given.TitleStart.has_value(), Ticks(), line.Start});
        }
    }
    placeWaiting(index);
}

std::size_t TitleTimeLine::newLine(Pts32 origin, bool atJoin) {
    // Where the title's cells say, the start nearest the video's end; else right after it.
    const Ticks end = leaderEnd();
    Ticks start = end;
    bool byTitle = false;
    if (!CellStarts.empty()) {
        const auto nearest = std::min_element(CellStarts.begin(), CellStarts.end(), [end](Ticks a, Ticks b) {
            return (a > end ? a - end : end - a) < (b > end ? b - end : end - b);
        });
        start = *nearest;
        byTitle = true;
        CellStarts.erase(CellStarts.begin(), nearest + 1);
    }
    Lines.push_back({Part, origin, start, origin});
    Events.push_back({TimeLineEvent::Kind::NewTimeLine, std::nullopt, Part, Part, atJoin, byTitle, Ticks(), start});
    placeWaiting(Lines.size() - 1);
    return Lines.size() - 1;
}

void TitleTimeLine::startWaitingLine(std::size_t index) {
    const auto first = std::find_if(Unplaced.begin(), Unplaced.end(), [index](const Waiting& w) { return w.Line == index; });
    if (first == Unplaced.end()) return;
    if (index < Lines.size()) {
        startLine(index, first->Times.Pts);
        return;
    }
    // A track's own jump that its leader did not follow: it goes on from its own end.
    const Ticks end = Tracks[first->Track].End.value_or(leaderEnd());
    Lines.push_back({Part, first->Times.Pts, end, first->Times.Pts});
    placeWaiting(Lines.size() - 1);
}

void TitleTimeLine::placeWaiting(std::size_t line) {
    std::vector<Waiting> waiting;
    for (Waiting& w : Unplaced)
        if (w.Line == line) waiting.push_back(std::move(w));
    std::erase_if(Unplaced, [line](const Waiting& w) { return w.Line == line; });
    for (Waiting& w : waiting) place(w.Track, w.Line, w.Times, w.Stamped, std::move(w.Frame));
}

void TitleTimeLine::placeAllWaiting() {
    while (!Unplaced.empty()) {
        const std::size_t line = Unplaced.front().Line;
        // A line that cannot be begun (none of it placed) lets its frames follow the track's line before.
        if (line < Lines.size() && Lines[line].Origin) placeWaiting(line);
        else startWaitingLine(line);
    }
}

void TitleTimeLine::finish() { placeAllWaiting(); }

void TitleTimeLine::place(std::size_t index, std::size_t lineIndex, const FrameTimes& times, bool stamped, MuxFrame frame) {
    Track& track = Tracks[index];
    Line& line = Lines[lineIndex];
    if (index == Leader && times.Dts - line.Latest > Ticks()) line.Latest = times.Dts;
    PlacedFrame placed{index, line.titleOf(times.Pts), line.titleOf(times.Dts), std::move(frame)};
    if (const std::optional<Ticks>& end = PartEnds[line.Part]; end && placed.Pts >= *end) {
        ++track.Placed.LeftOut;
        return;
    }
    // A join is judged by the track's first stamped frame after it, against where its frames ended.
    const bool judgesJoin = track.AfterJoin && stamped;
    const bool overlaps = judgesJoin && track.Judged && track.End && placed.Pts < *track.End - JoinSlack;
    if (judgesJoin) {
        if (track.Judged && track.End) {
            const Ticks off = placed.Pts - *track.End;
            if (off > JoinSlack || -off > JoinSlack)
                Events.push_back({off > Ticks() ? TimeLineEvent::Kind::Gap : TimeLineEvent::Kind::Overlap, index, line.Part,
                                  track.LastPart, true, false, off > Ticks() ? off : -off, placed.Pts});
        }
        track.AfterJoin = false;
    }
    // A picture is never decoded after it is shown (counted times from stamps that are no frame's).
    if (placed.Dts > placed.Pts) placed.Dts = placed.Pts;
    // Going back over the frames before: they are the earlier side of an overlap.
    if (overlaps || (track.LastDts && placed.Dts <= *track.LastDts)) {
        trimFrom(index, placed.Pts);
        if (track.LastDts && placed.Dts <= *track.LastDts) {
            if (placed.Pts <= *track.LastDts) {
                ++track.Placed.LeftOut;
                return;
            }
            placed.Dts = *track.LastDts + Ticks(1); // decoded right after the frame before
        }
    }
    track.LastDts = placed.Dts;
    const Ticks end = placed.Pts + placed.Frame.Duration;
    track.End = track.End ? std::max(*track.End, end) : end;
    track.LastPart = line.Part;
    if (!track.Placed.First || placed.Pts < *track.Placed.First) {
        if (!track.Placed.First) track.Placed.FirstPart = line.Part;
        track.Placed.First = placed.Pts;
    }
    Earliest = Earliest ? std::min(*Earliest, placed.Pts) : placed.Pts;
    // Subtitles are handed on as they come: no overlap trims them, and the muxer interleaves them.
    if (!track.Judged) {
        Ready.push_back(std::move(placed));
        return;
    }
    Latest = Latest ? std::max(*Latest, placed.Pts) : placed.Pts;
    Held.push_back(std::move(placed));
}

void TitleTimeLine::trimFrom(std::size_t index, Ticks pts) {
    Track& track = Tracks[index];
    // From the first frame that plays on past it (and every one decoded after it).
    const auto from = std::find_if(Held.begin(), Held.end(),
                                   [&](const PlacedFrame& f) { return f.Track == index && f.Pts + f.Frame.Duration > pts + JoinSlack; });
    if (from == Held.end()) return;
    const auto kept = std::stable_partition(from, Held.end(), [index](const PlacedFrame& f) { return f.Track != index; });
    track.Placed.LeftOut += static_cast<std::uint64_t>(Held.end() - kept);
    Held.erase(kept, Held.end());
    track.LastDts = track.Released;
    for (const PlacedFrame& f : Held)
        if (f.Track == index) track.LastDts = f.Dts;
    track.End = pts;
}

void TitleTimeLine::release(std::vector<PlacedFrame>& out, bool all) {
    for (PlacedFrame& frame : Ready) out.push_back(std::move(frame));
    Ready.clear();
    while (!Held.empty() && (all || Held.front().Pts + HeldBack < *Latest)) {
        Tracks[Held.front().Track].Released = Held.front().Dts;
        out.push_back(std::move(Held.front()));
        Held.pop_front();
    }
}

} // namespace korvath::mux
