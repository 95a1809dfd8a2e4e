/*
 * Builds the mux tracks from the summaries of one or more demuxed parts. The first part decides
 * which tracks exist, their order and their delays; later parts only add files to them. For each
 * stream with an output, the file is found first, then the playlist's name, language and flags are
 * added, then the frame rate or delay. Default tracks are not chosen here.
 */
#include "TrackPlan.h"

#include "FolderPaths.h"
#include "TrackFlags.h"
#include "TrackLanguage.h"
#include "TrackSync.h"

#include <algorithm>

namespace korvath::mkv {

namespace {

// A group the switch does not name is treated as video.
TrackKind kindOf(StreamGroup group) {
    switch (group) {
    case StreamGroup::Video: return TrackKind::Video;
    case StreamGroup::Audio: return TrackKind::Audio;
    case StreamGroup::Subpicture: return TrackKind::Subtitle;
    }
    return TrackKind::Video;
}

// The first match decides, even when it has no time stamp; the result is then empty and no audio
// delay is worked out.
std::optional<std::uint32_t> videoFirstPts(const RunSummary& run) {
    for (const StreamSummary& stream : run.Streams)
        if (stream.holdsVideoSlot0() && stream.Output) return stream.Record.FirstPts;
    return std::nullopt;
}

// The playlist names the stream that owns its slot; one sharing the slot is another track.
const PlaylistTrack* playlistTrack(const XplTitle* title, const StreamSummary& stream) {
    if (!title || stream.Record.SharesSlot) return nullptr;
    for (const PlaylistTrack& track : title->Tracks)
        if (track.HasBox && track.Group == stream.Record.Entry->Group && track.Slot == stream.Record.Slot) return &track;
    return nullptr;
}

const StreamSummary* sameStream(const RunSummary& run, const StreamSummary& stream) {
    for (const StreamSummary& other : run.Streams)
        if (other.Output && other.sameStreamAs(stream)) return &other;
    return nullptr;
}

} // namespace

// A subpicture is judged by whether a converted file exists, with .sup taken before .idx when both
// do. Other outputs are judged by the byte count in the run's summary, so an empty file gives an
// empty path.
std::string muxableFile(const StreamSummary& stream, const RunSummary& run, FileExists exists) {
    if (!stream.Output) return {};
    if (stream.Record.Entry->Group == StreamGroup::Subpicture) {
        for (const char* extension : {".sup", ".idx"})
            if (exists(*stream.Output + extension)) return *stream.Output + extension;
        return {};
    }
    const WrittenOutput* written = run.output(*stream.Output);
    return written && written->Bytes > 0 ? *stream.Output : std::string();
}

std::vector<MuxTrack> planTracks(const std::vector<RunSummary>& parts, const XplTitle* title, FileExists exists,
                                 std::vector<std::string>& notes) {
    std::vector<MuxTrack> tracks;
    if (parts.empty()) return tracks;
    const RunSummary& first = parts.front();
    const std::optional<std::uint32_t> videoPts = videoFirstPts(first);
    // Video, audio, subtitles, each by its slot: the order players list them in, whatever order
    // the streams were met in.
    std::vector<const StreamSummary*> ordered;
    for (const StreamSummary& stream : first.Streams)
        if (stream.Output) ordered.push_back(&stream);
    // The group is compared first, so the order of kinds follows the order of StreamGroup's
    // values. The sort is stable: streams sharing a group and slot stay in the order they were
    // met.
    std::stable_sort(ordered.begin(), ordered.end(), [](const StreamSummary* a, const StreamSummary* b) {
        return std::pair(a->Record.Entry->Group, a->Record.Slot) < std::pair(b->Record.Entry->Group, b->Record.Slot);
    });
    for (const StreamSummary* met : ordered) {
        const StreamSummary& stream = *met;
        MuxTrack track;
        track.Kind = kindOf(stream.Record.Entry->Group);
        track.Path = muxableFile(stream, first, exists);
        if (track.Path.empty()) {
            notes.push_back(stream.label() + ": nothing to mux (its output received no data)");
            continue;
        }
        const PlaylistTrack* named = playlistTrack(title, stream);
        // The description wins over the caption, and the stream's own label serves when the
        // playlist has no entry for it. The name must be set before the delay is worked out, since
        // the rounding note uses it.
        track.Name = named ? (named->Description.empty() ? named->Caption : named->Description) : stream.label();
        if (named) {
            track.Language = languageTag(named->Language);
            track.Flags = flagsFromDescription(named->Description);
        }
        // A rate with Num 24000 and Den 1001 gives "24000/1001p".
        if (track.Kind == TrackKind::Video && stream.Record.Properties.FrameRate)
            track.DefaultDuration = std::to_string(stream.Record.Properties.FrameRate->Num) + "/" +
                                    std::to_string(stream.Record.Properties.FrameRate->Den) + "p";
        // Subtitles were converted onto the video's time line already.
        if (track.Kind == TrackKind::Audio && videoPts && stream.Record.FirstPts) {
            // When either time stamp is missing this is skipped and SyncMs stays 0, for which no
            // --sync option is written.
            const TrackSync sync = trackSync(*stream.Record.FirstPts, *videoPts);
            track.SyncMs = sync.Ms;
            if (std::string note = roundingNote(track.Name, sync); !note.empty()) notes.push_back(std::move(note));
        }
        // Starts at 1 because part 0 is the track's own Path. Appended follows the order of the
        // parts, so the caller must pass them in playing order.
        for (std::size_t part = 1; part < parts.size(); ++part) {
            const StreamSummary* later = sameStream(parts[part], stream);
            const std::string path = later ? muxableFile(*later, parts[part], exists) : std::string();
            if (!path.empty()) track.Appended.push_back(path);
        }
        tracks.push_back(std::move(track));
    }
    return tracks;
}

} // namespace korvath::mkv
