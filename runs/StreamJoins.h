#pragma once
// Where a stream crosses from one file into the next (FEATURE_1.EVO into FEATURE_2.EVO, or one
// part of a Matroska job into the next), its time line should go on where it stopped: an
// elementary-stream file has no time stamps of its own, so a gap or an overlap there stays as a
// lasting shift of the stream against the video for the rest of the title.
//
// The rule, per stream and join. `step` is the stream's mean distance between time stamps, in
// display order (span over count - 1, both files counted), so the stream's next time stamp after
// the earlier file's latest is expected `step` later. `deviation` is how far the later file's
// earliest time stamp stands from there: positive a gap, negative an overlap. A seamless join
// puts the later file's earliest time stamp after the earlier file's latest by at most the
// largest distance between two consecutive time stamps of the stream (a packet, a frame, or,
// for video in decoding order, a reordered group of pictures: with B-frames the time stamps go
// back and forth, and this largest distance either way covers that), and never before it. So
// |deviation| stays below that largest distance on a seamless join, and only what lies beyond
// it, plus 2 ms for time stamps rounded to whole 90 kHz ticks, is said. A stream with a single
// time stamp in both files has no known distance and is not judged.
//
// What shifts a stream against the video is its jump less the video's. While video stream 0 joins
// seamlessly that is the stream's own jump, judged as above. Where the video's own time line
// jumps too (a later file whose time stamps start afresh), every other stream is judged by its
// jump less the video's, within both tolerances: streams that start afresh with the video are
// not said, the video is.

#include "RunSummary.h"
#include "Ticks.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvath {

// Time stamps rounded to whole ticks make a stream's distances differ by a tick or so.
inline constexpr Ticks JoinRounding = Ticks::fromMs(2);

struct StreamJoin {
    std::string Earlier, Later; // the two files, without folders
    Ticks Deviation;            // positive: a gap, negative: an overlap
    Ticks Tolerance;

    bool drifts() const { return Deviation > Tolerance || -Deviation > Tolerance; }
    std::int64_t deviationMs() const { return Deviation.wholeMs(); }
};

// Judges the join of one stream's time lines in two files; empty when it cannot be judged.
std::optional<StreamJoin> measureJoin(const FileTimeLine& earlier, const FileTimeLine& later);

// The warning line of a join that drifts:
// "Warning: DD+.stream.00 has a gap of 480 ms at the join of FEATURE_1.EVO and FEATURE_2.EVO".
std::string joinWarning(const std::string& stream, const StreamJoin& join);

// Whether a stream's joins are judged at all: subpictures carry their own time stamps into
// their outputs and are shown at those, however far apart.
bool joinsMatter(const StreamSummary& stream);

// A stream's join judged against video stream 0's join of the same files (see above); the
// video's own, or a join without the video's, stays as it is.
StreamJoin againstVideo(const StreamJoin& join, const std::optional<StreamJoin>& video);

// The joins a demux run crossed (FEATURE_1.EVO into FEATURE_2.EVO) by one of its streams,
// judged against the video's.
std::vector<StreamJoin> streamJoins(const RunSummary& run, const StreamSummary& stream);
// The warning lines of a demux run: every join of a written stream that drifts, in the order of
// the streams.
std::vector<std::string> joinWarnings(const RunSummary& run);
// The warning lines between two runs whose outputs are appended one to the other: each stream
// written by both (the same kind, slot and code), from the last file the earlier run met it in
// to the first the later one did.
std::vector<std::string> joinWarnings(const RunSummary& earlier, const RunSummary& later);
// Whether a part wrote a stream, judged by the part's own summary of it.
using WroteStream = std::function<bool(const RunSummary& part, const StreamSummary& itsStream)>;
// The last part before parts[later] that wrote `stream` (the same kind, slot and code); the parts
// after it, up to parts[later], are those the stream is missing from. Empty when none before did.
// The joins and the Matroska plan both place a stream that skips parts by it.
std::optional<std::size_t> lastPartWriting(const std::vector<RunSummary>& parts, std::size_t later, const StreamSummary& stream,
                                           const WroteStream& wrote);

// The warning lines where parts[later] is appended to the parts before it: those of the part
// before, then those of each stream missing from the parts between, from the last part that
// wrote it ("... at the join of VTS_01_1.VOB and VTS_01_3.VOB"). Parts cut short are not judged.
std::vector<std::string> joinWarnings(const std::vector<RunSummary>& parts, std::size_t later);

} // namespace korvath
