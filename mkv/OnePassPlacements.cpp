/*
 * Turns what the writer recorded while placing frames (its lead, the tracks' tallies and the time
 * line events) into log lines, and puts the same facts back into the plan. The writer's tallies
 * and the labels are read by the index of the planned track, so the plan must keep the order in
 * which its tracks were declared to the writer. The plan is changed in place: sourcesRead finds a
 * track's parts by the planned name in Path and then replaces that name with a source, so it works
 * once per plan.
 */
#include "OnePassPlacements.h"

#include "ClockText.h"
#include "FolderPaths.h"
#include "SourceNames.h"
#include "TrackPlan.h"

#include <algorithm>

namespace korvath::mkv {

namespace {

using mux::TimeLineEvent;

// A time before zero is shown as zero: -40 ms gives the text for 0 ms.
std::string clockAt(Ticks at) { return clockText(std::max<std::int64_t>(0, at.wholeMs())); }

std::string trackNamed(const MuxPlan& plan, const std::vector<std::string>& labels, std::size_t track) {
    const std::string& name = plan.Tracks[track].Name;
    return name.empty() ? labels[track] : name;
}

// "The time stamps of FEATURE_2.EVO start afresh: it plays from 00:00:01.600, after the video before it"
std::string newTimeLine(const TimeLineEvent& event, const std::vector<RunSummary>& parts) {
    const std::string plays = "plays from " + clockAt(event.At) + ", " + (event.ByTitle ? "where the title places it" : "after the video before it");
    // The new time line is named by the widest change that fits: a later part by its source, a
    // join within the same part by its second file, and anything else as lying inside the part.
    if (event.Part > event.FromPart) return "The time stamps of " + partNamed(parts, event.Part) + " start afresh: it " + plays;
    if (event.AtJoin) return "The time stamps of " + fileNamePart(secondPartPath(parts[event.Part].Source)) + " start afresh: it " + plays;
    return "The time stamps start afresh inside " + partNamed(parts, event.Part) + ": what follows " + plays;
}

std::string trackEvent(const TimeLineEvent& event, const std::string& label, const std::vector<RunSummary>& parts) {
    const std::int64_t ms = event.Length.wholeMs();
    // Only a gap that skips a whole part says where the stream is missing. From part 0 to part 3
    // it names parts 1 to 2; from part 0 to part 1 nothing lies between, and the wording below is
    // used.
    if (event.What == TimeLineEvent::Kind::Gap && event.Part > event.FromPart + 1)
        return label + " is missing from " + partsNamed(parts, event.FromPart + 1, event.Part - 1) + ": " +
               partNamed(parts, event.Part) + " is appended " + std::to_string(ms) + " ms later, from " + clockAt(event.At);
    // Whatever is not a gap is worded as an overlap, so the caller takes out new time lines first.
    const bool gap = event.What == TimeLineEvent::Kind::Gap;
    return label + ": " + std::to_string(ms) + " ms " + (gap ? "gap" : "overlap") + (event.AtJoin ? " at the join " : " ") +
           (gap ? "kept" : "trimmed") + "; the track goes on at " + clockAt(event.At);
}

} // namespace

std::vector<std::string> placementLines(const mux::MatroskaWriter& writer, const MuxPlan& plan,
                                        const std::vector<std::string>& labels, const std::vector<RunSummary>& parts) {
    std::vector<std::string> lines;
    const Ticks lead = writer.lead();
    if (lead > Ticks()) {
        std::size_t earliest = 0;
        // A track without a first frame cannot be the earliest, and track 0, the first guess,
        // gives way if it has none. On a tie the lower index stays.
        for (std::size_t i = 0; i < plan.Tracks.size(); ++i)
            if (writer.tally(i).First && (!writer.tally(earliest).First || *writer.tally(i).First < *writer.tally(earliest).First))
                earliest = i;
        const std::string ms = std::to_string(lead.wholeMs());
        lines.push_back(trackNamed(plan, labels, earliest) + " starts " + ms + " ms before the video: every track is moved " + ms +
                        " ms later" + (plan.Chapters.empty() ? "" : ", the chapters with the video") +
                        ", so none loses its first frames");
    }
    for (std::size_t i = 0; i < plan.Tracks.size(); ++i) {
        const mux::TrackTally& tally = writer.tally(i);
        if (tally.First && tally.FirstPart > 0 && tally.FirstPart < parts.size())
            lines.push_back(labels[i] + " begins in " + partNamed(parts, tally.FirstPart) + ": a track of its own from " +
                            clockAt(*tally.First));
    }
    for (const TimeLineEvent& event : writer.timeLineEvents()) {
        // The lines name parts through their summaries, so an event beyond the last summary is
        // passed over.
        if (event.Part >= parts.size()) continue;
        if (event.What == TimeLineEvent::Kind::NewTimeLine) lines.push_back(newTimeLine(event, parts));
        else if (event.Track && *event.Track < labels.size()) lines.push_back(trackEvent(event, labels[*event.Track], parts));
    }
    return lines;
}

void placedStarts(const mux::MatroskaWriter& writer, MuxPlan& plan) {
    // The lead is added because First does not contain it: a first frame at 0 ms with a lead of 40
    // ms starts at 40 ms. A track that got no frame keeps its StartMs.
    for (std::size_t i = 0; i < plan.Tracks.size(); ++i)
        if (const std::optional<Ticks>& first = writer.tally(i).First) plan.Tracks[i].StartMs = (*first + writer.lead()).exactMs();
}

void sourcesRead(const mux::MatroskaWriter& writer, const std::vector<RunSummary>& detected, MuxPlan& plan) {
    for (std::size_t i = 0; i < plan.Tracks.size(); ++i) {
        MuxTrack& track = plan.Tracks[i];
        std::vector<std::size_t> holding;
        for (std::size_t part = 0; part < detected.size(); ++part)
            for (const StreamSummary& stream : detected[part].Streams)
                if (muxableFile(stream, detected[part]) == track.Path) holding.push_back(part);
        // A track found in no part keeps its planned Path.
        if (holding.empty()) continue;
        track.Path = detected[holding.front()].Source;
        track.Appended.clear();
        for (std::size_t k = 1; k < holding.size(); ++k) {
            AppendedPart appended{detected[holding[k]].Source};
            // A gap counts as positive and an overlap as negative, so 32 ms of overlap gives -32.
            // Without a matching event SyncMs stays 0; with several, the last one counts.
            for (const TimeLineEvent& event : writer.timeLineEvents())
                if (event.Track == i && event.Part == holding[k] && event.What != TimeLineEvent::Kind::NewTimeLine)
                    appended.SyncMs = (event.What == TimeLineEvent::Kind::Gap ? event.Length : -event.Length).wholeMs();
            track.Appended.push_back(std::move(appended));
        }
    }
}

} // namespace korvath::mkv
