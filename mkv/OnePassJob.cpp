// The Matroska job's one-pass path (MkvJob::makeInOnePass): built with the Matroska writer.

#include "MkvJob.h"

#include "FolderPaths.h"
#include "MatroskaWriter.h"
#include "NativeFile.h"
#include "OnePassPlacements.h"
#include "OnePassPlan.h"
#include "StreamJoins.h"
#include "TrackPlan.h"

#include <filesystem>
#include <map>
#include <stdexcept>

namespace korvath::mkv {

namespace {

// A stream's payload, chunk by chunk with its packet's times, into its track of the writer.
class WriterTrackSink final : public ByteSink {
public:
    WriterTrackSink(mux::MatroskaWriter& writer, std::size_t track) : Writer(writer), Track(track) {}
    // The demux pass gives payload through payload(); what it writes besides is a subpicture
    // output's "SP" record header, which the writer makes itself from the packet's times.
    void write(const std::uint8_t* /*data*/, std::size_t /*n*/) override {}
    void payload(const std::uint8_t* data, std::size_t n, const StreamKey& /*stream*/, const PacketTimes& times) override {
        Writer.write(Track, data, n, times);
    }
    // The stream's share of the part: room for it in the file.
    void reserve(std::uint64_t bytes) override { Writer.expect(bytes); }

private:
    mux::MatroskaWriter& Writer;
    std::size_t Track;
};

// A box's stream that no track stands for.
class DiscardingSink final : public ByteSink {
public:
    void write(const std::uint8_t* /*data*/, std::size_t /*n*/) override {}
};

// The record of an output's stream in the part's detection run: the sharer, or the slot's owner.
const StreamRecord* recordOf(const runs::OutputTarget& target, const RunSummary& detection) {
    if (target.Sharer) return target.Sharer;
    for (const StreamSummary& stream : detection.Streams)
        if (stream.Record.Entry->Group == target.Group && stream.Record.Slot == target.Slot && !stream.Record.SharesSlot)
            return &stream.Record;
    return nullptr;
}

} // namespace

bool hasOnePassWriter() { return true; }

MkvResult MkvJob::makeInOnePass(const MkvRequest& request, const TitleToMake& title, const std::string& output) {
    MkvResult result;
    result.Output = output;
    const disc::DvdTitleSource* dvd = title.Dvd ? &*title.Dvd : nullptr;
    // The tracks are declared before the first payload: every part's detection run first.
    DemuxedParts detected;
    std::optional<PassOutcome> lastDetection;
    for (const SourcePart& part : title.Parts) {
        ContinueSecondEvo = part.Continues;
        lastDetection = detectPart(part.Path, title.Playlist, title.Title, Stop.get_token(), dvd);
        if (!lastDetection || stopAsked()) {
            result.Cancelled = true;
            return result;
        }
        detected.Runs.push_back(asIfWritten(Summary));
    }
    detected.Title = PartTitle;
    if (LanguagesAsked.valid()) MkvmergeLanguages = awaitTakingMessages(LanguagesAsked); // asked beside the detection runs
    result.Plan = planMux(request, title, detected, output, "", title.LengthMs.value_or(0), true);
    std::map<std::string, const StreamSummary*> streamOf;
    for (const RunSummary& part : detected.Runs)
        for (const StreamSummary& stream : part.Streams) streamOf.try_emplace(muxableFile(stream, part), &stream);
    std::vector<mux::TrackProperties> tracks;
    std::vector<const StreamSummary*> detectedStreams; // each track's, as its part's detection run found it
    std::map<std::string, std::size_t> trackOf; // by plannedStreamName()
    bool dvdColours = false;
    for (const MuxTrack& track : result.Plan.Tracks) {
        const StreamSummary& stream = *streamOf.at(track.Path);
        trackOf[plannedStreamName(stream.Record)] = tracks.size();
        tracks.push_back(trackProperties(track, stream));
        detectedStreams.push_back(&stream);
        // A DVD title's subtitles show in its own colours, as the mkvmerge path's indexes name them.
        if (dvd && tracks.back().Coding == mux::StreamCoding::VobSubSubpicture) {
            tracks.back().Palette = dvd->Palette;
            dvdColours = true;
        }
    }
    if (dvdColours)
        Log.log("The subtitles take the palette of title " + std::to_string(dvd->Number) + " from " + fileNamePart(dvd->Files.back()));

    // The writer's file is made here, empty, so a link of its name is refused, not followed.
    NativeFile::createForWriting(result.Plan.Output).close();
    Log.log("Muxing " + output);
    std::vector<RunSummary> demuxed;
    try {
        mux::MatroskaWriter writer(result.Plan.Output, std::move(tracks), segmentOf(result.Plan));
        if (dvd) writer.timeLinesStartAt(dvd->TimeLineStarts);
        for (std::size_t i = 0; i < title.Parts.size(); ++i) {
            const SourcePart& part = title.Parts[i];
            ContinueSecondEvo = part.Continues;
            // The engine holds the last part's detection: with more parts, each is run again
            // (the fast check reads only the start of the part).
            std::optional<PassOutcome> detection = title.Parts.size() == 1
                                                       ? std::move(lastDetection)
                                                       : detectPart(part.Path, title.Playlist, title.Title, Stop.get_token(), dvd);
            if (!detection || stopAsked()) {
                result.Cancelled = true;
                break;
            }
            // Placed by its time stamps where they go on from the part before, else after its video.
            if (i > 0) writer.beginPart({});
            const RunSummary partDetection = Summary;
            const SinkMaker sinks = [&](const runs::OutputTarget& target) -> std::unique_ptr<ByteSink> {
                const StreamRecord* record = recordOf(target, partDetection);
                const auto track = record ? trackOf.find(plannedStreamName(*record)) : trackOf.end();
                if (track == trackOf.end()) return std::make_unique<DiscardingSink>();
                return std::make_unique<WriterTrackSink>(writer, track->second);
            };
            demuxed.push_back(
                demuxDetected(part.Path, folderPart(output), *detection, Stop.get_token(), sinks, dvd, [&writer] { writer.joinFiles(); }));
            if (stopAsked() || demuxed.back().stopped()) {
                result.Cancelled = true;
                break;
            }
            for (const std::string& warning : joinWarnings(demuxed, i)) Log.log(warning);
        }
        if (!result.Cancelled) {
            writer.finish();
            // Each track's stream as its demux run captioned it, as the mkvmerge path's lines name it.
            std::vector<std::string> labels;
            for (const StreamSummary* detectedStream : detectedStreams) {
                labels.push_back(detectedStream->label());
                for (const RunSummary& run : demuxed)
                    for (const StreamSummary& stream : run.Streams)
                        if (stream.sameStreamAs(*detectedStream) && stream.Caption) labels.back() = *stream.Caption;
            }
            for (std::size_t i = 0; i < labels.size(); ++i) result.Plan.Tracks[i].Stream = labels[i];
            for (const std::string& line : placementLines(writer, result.Plan, labels, demuxed)) Log.log(line);
            placedStarts(writer, result.Plan);
            sourcesRead(writer, detected.Runs, result.Plan);
            for (std::size_t i = 0; i < result.Plan.Tracks.size(); ++i) {
                const mux::TrackTally& tally = writer.tally(i);
                result.FramesWritten.push_back(tally.Frames);
                if (tally.Dropped > 0)
                    Log.log(result.Plan.Tracks[i].Name + ": " + std::to_string(tally.Dropped) +
                            " frames left out (without a time, past the part's end or before the frame before)");
            }
        }
    } catch (const mux::MuxError& error) {
        // The demux run's outputs were the writer's tracks, no files: the partial file is named.
        Incomplete.clear();
        throw std::runtime_error(error.what());
    } catch (...) {
        Incomplete.clear();
        throw;
    }
    if (result.Cancelled) {
        std::error_code ignored;
        std::filesystem::remove(result.Plan.Output, ignored);
        return result;
    }
    result.Muxed = true;
    if (!checkAndName(result, output, result.FramesWritten)) return result;
    Log.log("Done.");
    return result;
}

} // namespace korvath::mkv
