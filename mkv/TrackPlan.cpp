#include "TrackPlan.h"

#include "ClockText.h"
#include "FolderPaths.h"
#include "PartTimes.h"
#include "StreamJoins.h"
#include "TrackFlags.h"
#include "TrackLanguage.h"
#include "TrackNames.h"
#include "TrackSync.h"
#include "VideoTiming.h"

#include <algorithm>

namespace korvath::mkv {

namespace {

// The playlist names the stream that owns its slot; one sharing the slot is another track.
const PlaylistTrack* playlistTrack(const XplTitle* title, const StreamSummary& stream) {
    if (!title || stream.Record.SharesSlot) return nullptr;
    for (const PlaylistTrack& track : title->Tracks)
        if (track.HasBox && track.Group == stream.Record.Entry->Group && track.Slot == stream.Record.Slot) return &track;
    return nullptr;
}

bool inOrder(const StreamSummary* a, const StreamSummary* b) {
    return std::pair(a->Record.Entry->Group, a->Record.Slot) < std::pair(b->Record.Entry->Group, b->Record.Slot);
}

// Video, audio, subtitles, each by its slot: the order players list them in, whatever order
// the streams were met in.
std::vector<const StreamSummary*> inSlotOrder(const RunSummary& run) {
    std::vector<const StreamSummary*> ordered;
    for (const StreamSummary& stream : run.Streams)
        if (stream.Output) ordered.push_back(&stream);
    std::stable_sort(ordered.begin(), ordered.end(), inOrder);
    return ordered;
}

std::string clockAt(double ticks) { return clockText(std::max<std::int64_t>(0, wholeMs(ticks))); }

std::string rateText(const Ratio& rate) { return std::to_string(rate.Num) + (rate.Den == 1 ? "" : "/" + std::to_string(rate.Den)); }

// The track of a stream: name, language and flags from the playlist, and the frame rate.
MuxTrack trackOf(const StreamSummary& stream, const XplTitle* title, const std::string& path, std::vector<std::string>& notes) {
    MuxTrack track;
    track.Kind = trackKindOf(stream.Record.Entry->Group);
    track.Path = path;
    track.Stream = stream.label();
    const PlaylistTrack* named = playlistTrack(title, stream);
    // Without a playlist a track is named by what it is; a playlist's title names the streams it
    // lists, and the others keep their caption, as their boxes show them.
    if (named) track.Name = named->Description.empty() ? named->Caption : named->Description;
    else track.Name = title ? stream.label() : trackNameOf(stream.Record, path);
    if (named) {
        track.Language = languageTag(named->Language);
        track.Flags = flagsFromDescription(named->Description);
    }
    if (track.Kind == TrackKind::Video) {
        const std::optional<Ratio> given = givenFrameRate(stream);
        const std::optional<Ratio>& header = stream.Record.Properties.FrameRate;
        if (given) track.DefaultDuration = std::to_string(given->Num) + "/" + std::to_string(given->Den) + "p";
        if (given && header && *given != *header)
            notes.push_back(stream.label() + ": its time stamps show " + rateText(*given) + " frames a second where its header says " +
                            rateText(*header) + " (repeated fields); it is muxed at " + rateText(*given));
    }
    return track;
}

// An audio track of the first part: its delay against the video. Subtitles were converted onto
// the video's time line already.
void syncToVideo(MuxTrack& track, const StreamSummary& stream, const RunSummary& run, std::vector<std::string>& notes) {
    const std::optional<Ticks> delay = stream.startAfter(writtenVideo0(run));
    if (track.Kind != TrackKind::Audio || !delay) return;
    const TrackSync sync = trackSync(*delay);
    track.SyncMs = sync.Ms;
    if (std::string note = roundingNote(track.Name, sync); !note.empty()) notes.push_back(std::move(note));
}

// A track that begins in a later part: placed where that part begins, as the earlier parts'
// video is appended, plus its own delay against the part's video.
void syncToPart(MuxTrack& track, const StreamSummary& stream, const std::vector<RunSummary>& parts, std::size_t part,
                double partStart, std::vector<std::string>& notes) {
    const double at = partStart + ticksAfterVideo(parts[part], stream).count();
    // A subtitle's own time stamps count from its part's video already.
    const double sync = track.Kind == TrackKind::Subtitle ? partStart : at;
    track.SyncMs = wholeMs(sync);
    track.StartMs = exactMs(at);
    notes.push_back(stream.label() + " begins in " + partNamed(parts, part) + ": a track of its own from " + clockAt(at));
}

// The later pieces of an output written in pieces, each appended by its jump: the file has the
// gap, or the overlap taken out, and no drift after it. mkvmerge keeps what a negative --sync of
// an appended file moves back, showing both pieces' frames over the overlap: the demux left out
// the later piece's packets there (OutputPiece::Trimmed), so it goes on from where it is kept.
void appendPieces(std::vector<AppendedPart>& appended, const StreamSummary& stream, const RunSummary& part, double partStart,
                  std::vector<std::string>& notes) {
    const WrittenOutput* written = stream.Output ? part.output(*stream.Output) : nullptr;
    if (!written || written->Pieces.size() < 2) return;
    const StreamSummary* video = writtenVideo0(part);
    for (std::size_t i = 1; i < written->Pieces.size(); ++i) {
        const OutputPiece& piece = written->Pieces[i];
        if (piece.Bytes == 0) continue;
        const std::int64_t ms = piece.Jump.wholeMs();
        appended.push_back({piece.Path, (piece.Jump + piece.Trimmed).wholeMs()});
        std::string line = stream.label() + ": " + std::to_string(ms < 0 ? -ms : ms) + " ms " + (ms < 0 ? "overlap" : "gap") +
                           (piece.AtJoin ? " at the join " : " ") + (ms < 0 ? "trimmed" : "kept");
        if (video && video->Record.FirstPts && piece.FirstPts) {
            const Ticks after = (*piece.FirstPts - *video->Record.FirstPts) - piece.VideoShift;
            line += "; the track goes on at " + clockAt(partStart + static_cast<double>(after.count()));
        }
        notes.push_back(std::move(line));
    }
}

} // namespace

std::string partNamed(const std::vector<RunSummary>& parts, std::size_t part) {
    return "part " + std::to_string(part + 1) + " (" + fileNamePart(parts[part].Source) + ")";
}

std::string partsNamed(const std::vector<RunSummary>& parts, std::size_t first, std::size_t last) {
    if (first == last) return partNamed(parts, first);
    return "parts " + std::to_string(first + 1) + " to " + std::to_string(last + 1) + " (" + fileNamePart(parts[first].Source) +
           " to " + fileNamePart(parts[last].Source) + ")";
}

std::string muxableFile(const StreamSummary& stream, const RunSummary& run) {
    const WrittenOutput* written = stream.Output ? run.output(*stream.Output) : nullptr;
    if (!written) return {};
    if (stream.Record.Entry->Group == StreamGroup::Subpicture) {
        for (const char* extension : {".sup", ".idx"})
            for (const WrittenOutput& file : written->Files)
                if (file.Path == written->Path + extension) return file.Path;
        return {};
    }
    return written->Bytes > 0 ? written->Path : std::string();
}

std::vector<MuxTrack> planTracks(const std::vector<RunSummary>& parts, const XplTitle* title, std::vector<std::string>& notes,
                                 std::vector<std::string>* placements) {
    std::vector<std::string>& placed = placements ? *placements : notes;
    struct Planned {
        MuxTrack Track;
        const StreamSummary* Stream; // as its first part met it
    };
    const WroteStream gaveData = [](const RunSummary& part, const StreamSummary& stream) {
        return !muxableFile(stream, part).empty();
    };
    std::vector<Planned> planned;
    const std::vector<double> starts = partStartTicks(parts);
    for (std::size_t part = 0; part < parts.size(); ++part) {
        const RunSummary& run = parts[part];
        for (const StreamSummary* stream : inSlotOrder(run)) {
            const auto known = std::find_if(planned.begin(), planned.end(),
                                            [&](const Planned& p) { return p.Stream->sameStreamAs(*stream); });
            const std::string path = muxableFile(*stream, run);
            if (known != planned.end()) {
                // A part without the stream's data leaves it out: what follows is moved on by it.
                if (path.empty()) continue;
                AppendedPart appended{path};
                const std::size_t missingFrom = lastPartWriting(parts, part, *stream, gaveData).value_or(part - 1) + 1;
                if (missingFrom < part) {
                    const double skipped = starts[part] - starts[missingFrom];
                    appended.SyncMs = wholeMs(skipped);
                    placed.push_back(stream->label() + " is missing from " + partsNamed(parts, missingFrom, part - 1) +
                                    ": " + partNamed(parts, part) + " is appended " + std::to_string(appended.SyncMs) +
                                    " ms later, from " + clockAt(starts[part] + ticksAfterVideo(run, *stream).count()));
                }
                known->Track.Appended.push_back(std::move(appended));
                appendPieces(known->Track.Appended, *stream, run, starts[part], placed);
                continue;
            }
            if (path.empty()) {
                if (part == 0) notes.push_back(stream->label() + ": nothing to mux (its output received no data)");
                continue;
            }
            MuxTrack track = trackOf(*stream, title, path, notes);
            if (part == 0) syncToVideo(track, *stream, run, placed);
            else syncToPart(track, *stream, parts, part, starts[part], placed);
            appendPieces(track.Appended, *stream, run, starts[part], placed);
            planned.push_back({std::move(track), stream});
        }
    }
    // Video, audio, subtitles, each by its slot, wherever the stream begins.
    std::stable_sort(planned.begin(), planned.end(), [](const Planned& a, const Planned& b) { return inOrder(a.Stream, b.Stream); });
    std::vector<MuxTrack> tracks;
    for (Planned& p : planned) tracks.push_back(std::move(p.Track));
    return tracks;
}

} // namespace korvath::mkv
