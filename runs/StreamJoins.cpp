/*
 * Turns the per-file time lines of run summaries into warnings about gaps and overlaps. Each pair
 * of time lines goes through measureJoin, then againstVideo unless the stream itself holds video
 * slot 0, and only a join that drifts becomes text. Within one run a stream's neighbouring time
 * lines are paired; between appended runs the last of the earlier meets the first of the later.
 */
#include "StreamJoins.h"

#include <algorithm>

namespace korvath {

namespace {

bool judged(const StreamSummary& stream) { return stream.Output && joinsMatter(stream) && !stream.TimeLines.empty(); }

// The join of one stream's time lines that goes from file `earlier` to file `later`.
std::optional<StreamJoin> joinOf(const StreamSummary* stream, const std::string& earlier, const std::string& later) {
    if (!stream) return std::nullopt;
    // Only neighbouring time lines match, so a video that lacks stamps in either file gives no
    // join and the other stream is judged by its own jump.
    for (std::size_t i = 1; i < stream->TimeLines.size(); ++i)
        if (stream->TimeLines[i - 1].File == earlier && stream->TimeLines[i].File == later)
            return measureJoin(stream->TimeLines[i - 1], stream->TimeLines[i]);
    return std::nullopt;
}

} // namespace

std::optional<StreamJoin> measureJoin(const FileTimeLine& earlier, const FileTimeLine& later) {
    // A count of 0 is raised to 1, so a file contributes no negative number of steps; one stamp in
    // each file leaves 0, which would divide by zero below.
    const std::int64_t steps = std::max<std::int64_t>(earlier.Stamps, 1) - 1 + std::max<std::int64_t>(later.Stamps, 1) - 1;
    if (steps == 0) return std::nullopt;
    const Ticks span = (earlier.Latest - earlier.Earliest) + (later.Latest - later.Earliest);
    // Adding half the divisor rounds to the nearest tick. With three stamps spanning 7200 ticks in
    // each file, step is 14400 / 4 = 3600; a later file starting 46800 after the earlier one's
    // latest stamp then deviates by 43200 ticks, 480 ms.
    const Ticks step((span.count() + steps / 2) / steps);
    StreamJoin join;
    join.Earlier = earlier.File;
    join.Later = later.File;
    join.Deviation = (later.Earliest - earlier.Latest) - step;
    join.Tolerance = std::max(earlier.LargestStep, later.LargestStep) + JoinRounding;
    return join;
}

std::string joinWarning(const std::string& stream, const StreamJoin& join) {
    const std::int64_t ms = join.deviationMs();
    return "Warning: " + stream + " has " + (ms < 0 ? "an overlap" : "a gap") + " of " + std::to_string(ms < 0 ? -ms : ms) +
           " ms at the join of " + join.Earlier + " and " + join.Later;
}

bool joinsMatter(const StreamSummary& stream) { return stream.Record.Entry->Group != StreamGroup::Subpicture; }

StreamJoin againstVideo(const StreamJoin& join, const std::optional<StreamJoin>& video) {
    if (!video || !video->drifts()) return join;
    StreamJoin relative = join;
    relative.Deviation -= video->Deviation;
    // Both tolerances already include JoinRounding, so one is taken off to count it once.
    relative.Tolerance += video->Tolerance - JoinRounding;
    return relative;
}

std::vector<StreamJoin> streamJoins(const RunSummary& run, const StreamSummary& stream) {
    std::vector<StreamJoin> joins;
    if (!joinsMatter(stream)) return joins;
    // The video gets no reference: measured against itself, its deviation would cancel to zero and
    // its own jump would go unsaid.
    const StreamSummary* video = stream.holdsVideoSlot0() ? nullptr : run.videoSlot0();
    for (std::size_t i = 1; i < stream.TimeLines.size(); ++i)
        if (auto join = measureJoin(stream.TimeLines[i - 1], stream.TimeLines[i]))
            joins.push_back(againstVideo(*join, joinOf(video, join->Earlier, join->Later)));
    return joins;
}

std::vector<std::string> joinWarnings(const RunSummary& run) {
    std::vector<std::string> lines;
    for (const StreamSummary& stream : run.Streams) {
        if (!judged(stream)) continue;
        for (const StreamJoin& join : streamJoins(run, stream))
            if (join.drifts()) lines.push_back(joinWarning(stream.label(), join));
    }
    return lines;
}

namespace {

// The warning lines between two runs whose outputs are appended, for the streams of `earlier`
// that `chosen` takes.
template <class Chosen>
std::vector<std::string> appendedWarnings(const RunSummary& earlier, const RunSummary& later, Chosen chosen) {
    // From the last file the earlier run met the stream in to the first the later one did.
    const auto partJoin = [&](const StreamSummary* before) -> std::optional<StreamJoin> {
        if (!before || before->TimeLines.empty()) return std::nullopt;
        // Output is not asked for here, because the video serves as reference even when neither
        // run wrote it.
        const auto after = std::find_if(later.Streams.begin(), later.Streams.end(),
                                        [&](const StreamSummary& s) { return !s.TimeLines.empty() && s.sameStreamAs(*before); });
        if (after == later.Streams.end()) return std::nullopt;
        return measureJoin(before->TimeLines.back(), after->TimeLines.front());
    };
    const std::optional<StreamJoin> video = partJoin(earlier.videoSlot0());
    std::vector<std::string> lines;
    for (const StreamSummary& before : earlier.Streams) {
        if (!judged(before) || !chosen(before)) continue;
        // A stream the later run did not write has nothing appended to it, so it gets no warning
        // even if its time stamps were met.
        const auto after = std::find_if(later.Streams.begin(), later.Streams.end(),
                                        [&](const StreamSummary& s) { return s.Output && s.sameStreamAs(before); });
        if (after == later.Streams.end()) continue;
        if (auto join = partJoin(&before)) {
            const StreamJoin judgedJoin = before.holdsVideoSlot0() ? *join : againstVideo(*join, video);
            if (judgedJoin.drifts()) lines.push_back(joinWarning(before.label(), judgedJoin));
        }
    }
    return lines;
}

} // namespace

std::optional<std::size_t> lastPartWriting(const std::vector<RunSummary>& parts, std::size_t later, const StreamSummary& stream,
                                           const WroteStream& wrote) {
    // Starts at later - 1 and counts down to 0; the decrement inside the condition keeps the
    // unsigned index from wrapping, and later = 0 searches nothing.
    for (std::size_t part = std::min(later, parts.size()); part-- > 0;)
        for (const StreamSummary& s : parts[part].Streams)
            if (s.sameStreamAs(stream) && wrote(parts[part], s)) return part;
    return std::nullopt;
}

std::vector<std::string> joinWarnings(const RunSummary& earlier, const RunSummary& later) {
    return appendedWarnings(earlier, later, [](const StreamSummary&) { return true; });
}

std::vector<std::string> joinWarnings(const std::vector<RunSummary>& parts, std::size_t later) {
    if (later == 0 || later >= parts.size() || parts[later].CutShort) return {};
    std::vector<std::string> lines;
    if (!parts[later - 1].CutShort) lines = joinWarnings(parts[later - 1], parts[later]);
    // A stream missing from the parts between goes on from the last part that wrote it (and met
    // time stamps of it).
    const WroteStream wroteJudged = [](const RunSummary&, const StreamSummary& stream) { return judged(stream); };
    // The first pass through the body sees later - 2, since later - 1 was handled above.
    for (std::size_t earlier = later - 1; earlier-- > 0;) {
        if (parts[earlier].CutShort) continue;
        const auto skipsBetween = [&](const StreamSummary& stream) {
            // Ties each stream to a single earlier part, so it is warned of at most once. If that
            // part was cut short, no part before it stands in. With later = 3, a stream last
            // written by part 0 is judged only when earlier is 0.
            return lastPartWriting(parts, later, stream, wroteJudged) == earlier;
        };
        for (std::string& line : appendedWarnings(parts[earlier], parts[later], skipsBetween)) lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace korvath
