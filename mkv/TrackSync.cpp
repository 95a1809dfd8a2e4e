/*
 * Turns a track's delay in ticks into whole milliseconds and, once the plan's tracks have their
 * delays, shifts the plan so that no track starts below 0. The exact value stays beside the
 * rounded one, so the note can tell when half a millisecond was lost.
 */
#include "TrackSync.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korvath::mkv {

bool TrackSync::RoundedByHalf() const { return std::fabs(static_cast<double>(Ms) - ExactMs) >= 0.5; }

TrackSync trackSync(Ticks delay) { return {delay.wholeMs(), delay.exactMs()}; }

std::string roundingNote(const std::string& label, const TrackSync& sync) {
    if (!sync.RoundedByHalf()) return {};
    char exact[32];
    std::snprintf(exact, sizeof exact, "%.3f", sync.ExactMs);
    return label + ": its delay of " + exact + " ms is rounded to " + std::to_string(sync.Ms) + " ms";
}

std::int64_t moveTracksPastLead(MuxPlan& plan, std::vector<std::string>& notes) {
    const auto earliest = std::min_element(plan.Tracks.begin(), plan.Tracks.end(),
                                           [](const MuxTrack& a, const MuxTrack& b) { return a.SyncMs < b.SyncMs; });
    if (earliest == plan.Tracks.end() || earliest->SyncMs >= 0) return 0;
    // With syncs of -20, -5 and 13 the lead is 20, and they become 0, 15 and 33.
    const std::int64_t lead = -earliest->SyncMs;
    notes.push_back((earliest->Name.empty() ? earliest->Path : earliest->Name) + " starts " + std::to_string(lead) +
                    " ms before the video: every track is moved " + std::to_string(lead) + " ms later" +
                    (plan.Chapters.empty() ? "" : ", the chapters with the video") + ", so none loses its first frames");
    for (MuxTrack& track : plan.Tracks) {
        // Must run before SyncMs changes below: its sign still tells which tracks led the video.
        if (track.SyncMs < 0) track.StartMs = static_cast<double>(track.SyncMs + lead);
        else if (track.StartMs) *track.StartMs += static_cast<double>(lead);
        track.SyncMs += lead;
    }
    for (auto* chapters : {&plan.Chapters, &plan.ChaptersPastEnd})
        for (MuxChapter& chapter : *chapters) chapter.StartMs += lead;
    return lead;
}

} // namespace korvath::mkv
