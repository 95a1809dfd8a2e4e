/*
 * Makes commentary tracks from the demuxed runs of secondary clips and merges them into a title's
 * track list. secondaryTracks goes through each run's streams, turns away those that are not
 * audio, and places the others by the clip's begin time plus the stream's distance from the run's
 * earliest time stamp. addAfterAudio then puts the result in front of the subtitles.
 */
#include "SecondaryTracks.h"

#include "ClockText.h"
#include "FolderPaths.h"
#include "TrackLanguage.h"
#include "TrackPlan.h"

#include <algorithm>
#include <cmath>

namespace korvath::mkv {

namespace {

// The EVO's first time stamp: the earliest first PTS of its streams (time 0 of the clip, as a
// part's is).
std::optional<Pts32> firstPtsOf(const RunSummary& run) {
    std::optional<Pts32> first;
    // Compared by signed distance, not by raw value. Streams that become no track count too, so
    // audio that starts later than the clip's video keeps its delay. The result is empty when no
    // stream has a time stamp.
    for (const StreamSummary& stream : run.Streams)
        if (stream.Record.FirstPts && (!first || stream.Record.FirstPts->since(*first).count() < 0)) first = stream.Record.FirstPts;
    return first;
}

// The playlist's description of its audio, else what a secondary clip's audio is.
std::string nameOf(const SecondaryClip& clip) { return clip.Description.empty() ? "Commentary" : clip.Description; }

} // namespace

std::vector<MuxTrack> secondaryTracks(const std::vector<SecondaryRun>& runs, std::vector<std::string>& notes) {
    std::vector<MuxTrack> tracks;
    for (const SecondaryRun& secondary : runs) {
        const std::string file = fileNamePart(secondary.Part.Path);
        const std::optional<Pts32> first = firstPtsOf(secondary.Run);
        for (const StreamSummary& stream : secondary.Run.Streams) {
            if (!stream.Output) continue;
            if (stream.Record.Entry->Group != StreamGroup::Audio) {
                notes.push_back(file + ": " + stream.label() + " is left out: only a secondary clip's audio is made into tracks");
                continue;
            }
            const std::string path = muxableFile(stream, secondary.Run);
            if (path.empty()) continue;
            // Without a time stamp of its own, the stream is taken to start with the clip.
            const Ticks own = first && stream.Record.FirstPts ? stream.Record.FirstPts->since(*first) : Ticks();
            // With a begin of 60000 ms and an own distance of 32.6 ms, this is 60032.6; SyncMs is
            // rounded to 60033, while StartMs is set from the unrounded value.
            const double at = static_cast<double>(secondary.Part.BeginMs) + own.exactMs();
            MuxTrack track;
            track.Kind = TrackKind::Audio;
            track.Path = path;
            track.Stream = stream.label();
            track.Name = nameOf(secondary.Part.Clip);
            track.Language = languageTag(secondary.Part.Clip.Language);
            // chooseDefaultTracks relies on this flag to prefer other audio as the default.
            track.Flags.Commentary = true;
            track.SyncMs = std::llround(at);
            track.StartMs = at;
            // Must come before the move below, as it reads the track. The clamp to 0 affects only
            // the time shown; the track keeps a negative SyncMs.
            notes.push_back(file + ": " + stream.label() + " is the commentary track \"" + track.Name + "\" from " +
                            clockText(std::max<std::int64_t>(0, track.SyncMs)));
            tracks.push_back(std::move(track));
        }
    }
    return tracks;
}

void addAfterAudio(std::vector<MuxTrack>& tracks, std::vector<MuxTrack> secondary) {
    // The first subtitle marks the place, so the list must already have its subtitles after its
    // audio. With no subtitle, the search gives end() and the tracks are appended.
    const auto afterAudio = std::find_if(tracks.begin(), tracks.end(), [](const MuxTrack& t) { return t.Kind == TrackKind::Subtitle; });
    tracks.insert(afterAudio, std::make_move_iterator(secondary.begin()), std::make_move_iterator(secondary.end()));
}

} // namespace korvath::mkv
