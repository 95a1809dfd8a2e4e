// The demux run ("Demux").
#include "DemuxRun.h"

#include "CountingSink.h"
#include "FileError.h"
#include "LpcmWavFile.h"
#include "OutputFolder.h"
#include "OutputNames.h"
#include "OutputRoom.h"
#include "PieceSink.h"
#include "RunEnding.h"
#include "RunInputs.h"
#include "SlotNames.h"
#include "StreamJoins.h"
#include "SubpictureConverter.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

namespace korvath::runs {

namespace {

// The source and the outputs of one run. Left by an error, the destructor closes the source and
// then the outputs in the order of their creation, without reporting; each output keeps what
// was written (its buffer is flushed as far as the file takes it).
class RunFiles {
public:
    ~RunFiles() {
        Source.reset();
        for (Created& output : Outputs) {
            output.Counter.reset();
            output.File.reset();
        }
    }

    void open(const SourceRange& range) {
        Source.reset();
        Source = std::make_unique<SourceFile>(range);
    }
    SourceFile& source() { return *Source; }

    // A file the run reads: no output may be it under another name.
    void readsFrom(const std::string& path) { Inputs.add(path); }

    // Two boxes whose names are equal would share a file: the second of them is refused before
    // anything is created, as a second create of an open output fails.
    template <typename Output = OutputFile, typename... Arguments>
    ByteSink& create(const std::string& path, Arguments&&... arguments) {
        claim(path);
        auto file = std::make_unique<Output>(std::forward<Arguments>(arguments)...);
        auto counter = std::make_unique<CountingSink>(*file);
        const SubpictureConverter* converter = nullptr;
        const PieceSink* pieces = nullptr;
        if constexpr (std::is_same_v<Output, SubpictureConverter>) converter = file.get();
        if constexpr (std::is_same_v<Output, PieceSink>) pieces = file.get();
        Outputs.push_back({path, std::move(file), std::move(counter), converter, pieces});
        return *Outputs.back().Counter;
    }
    // A path about to be created: refused when an output or a piece of this run has it, or a
    // source does.
    void claim(const std::string& path) {
        const auto taken = [&](const std::string& earlier) { return earlier == path; };
        if (std::any_of(Outputs.begin(), Outputs.end(), [&](const Created& earlier) { return taken(earlier.Path); }) ||
            std::any_of(Pieces.begin(), Pieces.end(), taken))
            throw FileError(FileError::Action::Create, path, "already an output of this run");
        Inputs.refuseAsOutput(path);
    }
    // A later piece of an output: claimed, and never claimed again.
    void claimPiece(const std::string& path) {
        claim(path);
        Pieces.push_back(path);
    }

    // An output made by the caller: counted as a file is, named as its file would be.
    ByteSink& adopt(const std::string& path, std::unique_ptr<ByteSink> sink) {
        auto counter = std::make_unique<CountingSink>(*sink);
        Outputs.push_back({path, std::move(sink), std::move(counter), nullptr, nullptr});
        return *Outputs.back().Counter;
    }

    // Every output created so far and the bytes the passes gave it; for a converted one, the
    // files made from it as they are on disk.
    std::vector<WrittenOutput> written() const {
        std::vector<WrittenOutput> out = given();
        for (WrittenOutput& output : out)
            for (WrittenOutput& file : output.Files) file = leftOnDisk(file.Path, 0);
        return out;
    }

    // Left by an error: everything closed without reporting, and each output as it is on disk
    // (a converter finishes its files as it goes, so they are measured after).
    std::vector<WrittenOutput> abandon() {
        std::vector<WrittenOutput> left = given();
        Source.reset();
        for (Created& output : Outputs) {
            output.Counter.reset();
            output.File.reset();
            output.Converter = nullptr;
            output.Pieces = nullptr;
        }
        for (WrittenOutput& output : left) {
            if (!output.Converted) output = leftOnDisk(output.Path, output.Bytes);
            for (WrittenOutput& file : output.Files) file = leftOnDisk(file.Path, file.Bytes);
        }
        return left;
    }

    // The normal end: the source, then the outputs in order. A failed close raises its error and
    // leaves the rest to the destructor.
    void closeAll() {
        Source.reset();
        for (Created& output : Outputs) output.File->close();
    }

private:
    // Every output created so far and the bytes the passes gave it; a converted one with the
    // files made from it, not yet measured.
    std::vector<WrittenOutput> given() const {
        std::vector<WrittenOutput> out;
        for (const Created& output : Outputs) {
            WrittenOutput written{output.Path, output.Counter->bytes()};
            if (output.Pieces) written.Pieces = output.Pieces->pieces();
            if (output.Converter) {
                written.Converted = true;
                for (const std::string& file : output.Converter->files()) written.Files.push_back({file, 0});
            }
            out.push_back(std::move(written));
        }
        return out;
    }

    std::unique_ptr<SourceFile> Source;
    // An output, and the counter the passes write it through (destroyed before the file).
    struct Created {
        std::string Path;
        std::unique_ptr<ByteSink> File;
        std::unique_ptr<CountingSink> Counter;
        const SubpictureConverter* Converter; // null for an output written as it is given
        const PieceSink* Pieces;              // null for an output written whole
    };
    std::vector<Created> Outputs; // in the order of their creation
    std::vector<std::string> Pieces; // the later pieces' paths
    RunInputs Inputs;
};

// Whether the detection run found LPCM owning an audio slot: its output can be a WAV file.
bool lpcmInSlot(const PassOutcome* detection, int slot) {
    if (detection == nullptr) return false;
    for (const StreamRecord& record : detection->Streams)
        if (record.Entry->Kind == StreamKind::Lpcm && record.Slot == slot && !record.SharesSlot) return true;
    return false;
}

// The stream the detection run found owning a slot; null for none (or no detection run).
const StreamRecord* slotOwner(const PassOutcome* detection, StreamGroup group, int slot) {
    if (detection == nullptr) return nullptr;
    for (const StreamRecord& record : detection->Streams)
        if (!record.SharesSlot && record.Entry->Group == group && record.Slot == slot) return &record;
    return nullptr;
}

// The streams the detection run found sharing a slot with an earlier one, in order of first sight.
std::vector<const StreamRecord*> slotSharers(const PassOutcome* detection, StreamGroup group, int slot) {
    std::vector<const StreamRecord*> sharers;
    if (detection == nullptr) return sharers;
    for (const StreamRecord& record : detection->Streams)
        if (record.SharesSlot && record.Entry->Group == group && record.Slot == slot) sharers.push_back(&record);
    return sharers;
}

constexpr const char* WavExtension = "wav";

// "a gap of 460 ms at the join", "an overlap of 120 ms"
std::string jumpText(const TimeLineJump& jump) {
    const std::int64_t ms = jump.Placed.wholeMs();
    return std::string(ms < 0 ? "an overlap" : "a gap") + " of " + std::to_string(ms < 0 ? -ms : ms) + " ms" +
           (jump.AtJoin ? " at the join" : "");
}

// Converted subtitles go on the time line of video stream 0, as a muxer puts the video.
std::optional<Pts32> videoTimeBase(const PassOutcome* detection) {
    if (detection == nullptr) return std::nullopt;
    for (const StreamRecord& record : detection->Streams)
        if (record.holdsVideoSlot0()) return record.FirstPts;
    return std::nullopt;
}

} // namespace

void makeOutputFolder(const std::string& folder, RunNotes& notes) {
    if (korvath::makeOutputFolder(folder)) notes.push_back(createdFolderNote(folder));
}

DemuxOutcome demux(const RunHost& host, const DemuxRequest& request) {
    DemuxOutcome outcome;
    const SourceRanges passRanges = korvath::passRanges(request.Source);
    const std::string sourcePath = passRanges.front().Path;
    TwoBitColours colours = request.Colours; // said once in this run; outlives the converters
    RunFiles files;
    try {
        host.Log.log("Opening file " + fileNamePart(sourcePath));
        host.Log.showState(PassState::Opening);
        files.open(passRanges.front());
        const std::uint64_t size = files.source().size();
        logFileSize(host, size);
        for (const std::string& input : request.Inputs) files.readsFrom(input);
        for (const SourceRange& range : passRanges) files.readsFrom(range.Path);

        // One output per chosen box, whether enabled or not, for the stream that owns its slot,
        // then one for each other stream the detection run found in the slot, named after its own
        // kind; the set is fixed from here on. LPCM goes to a WAV file when asked, for the streams
        // where this source's detection run found it.
        const PassOutcome* detection = request.Detection;
        if (!request.MakeSink) makeOutputFolder(request.OutputFolder, outcome.Notes);
        OutputSet outputs;
        OutputPaths paths;
        RunTimeLine timeLine; // the streams' shared view of where the passes are
        const std::uint64_t runBytes = detection ? bytesToRead(passRanges) : 0; // for the outputs' room
        const std::string& base = request.OutputBase;
        // The output of one stream of a chosen box, under the given caption; the stream is null
        // for the slot's owner.
        auto create = [&](StreamGroup group, int box, const std::string& caption, bool lpcm,
                          const StreamRecord* sharer) {
            const bool wav = request.Lpcm == LpcmOutput::Wav && lpcm;
            ByteSink* out = nullptr;
            std::string name;
            if (request.MakeSink) {
                name = outputName(base, caption, request.Extensions[static_cast<std::size_t>(group)]);
                out = &files.adopt(name, request.MakeSink({group, box, sharer, name}));
            } else if (group == StreamGroup::Subpicture && request.Subs != SubsOutput::Raw) {
                // The converted files are made, and logged, as the first unit of their kind arrives.
                name = base + "." + caption;
                SubtitleTarget target{name, caption,
                                      request.Subs == SubsOutput::Png ? SubtitleForm::Png : SubtitleForm::Convert,
                                      box, videoTimeBase(detection), &colours};
                out = &files.create<SubpictureConverter>(name, std::move(target), host.Log);
            } else {
                const std::string extension = wav ? WavExtension : request.Extensions[static_cast<std::size_t>(group)];
                name = outputName(base, caption, extension);
                const auto open = [wav](const std::string& path) -> std::unique_ptr<ByteSink> {
                    if (wav) return std::make_unique<LpcmWavFile>(path);
                    return std::make_unique<OutputFile>(path);
                };
                if (request.CutAtGaps) {
                    // Piece N from where the time line jumped, named as a box "CAPTION.pieceN" would be.
                    PieceSink::Opener piece = [&, open, caption, extension](std::size_t n, const TimeLineJump& jump) {
                        std::string path = outputName(base, caption + ".piece" + std::to_string(n), extension);
                        files.claimPiece(path);
                        auto file = open(path);
                        host.Log.log("Creating " + path + " (" + jumpText(jump) + ")");
                        return std::pair(std::move(path), std::move(file));
                    };
                    files.claim(name);
                    const bool video0 = group == StreamGroup::Video && box == 0 && !sharer;
                    out = &files.create<PieceSink>(name, name, open(name), std::move(piece), timeLine, video0,
                                                      request.TrimOverlaps);
                } else {
                    out = wav ? &files.create<LpcmWavFile>(name, name) : &files.create(name, name);
                }
                host.Log.log("Creating " + name);
            }
            if (const StreamRecord* stream = sharer ? sharer : slotOwner(detection, group, box))
                out->reserve(shareOfBytes(stream->PayloadBytes, detection->BytesRead, runBytes));
            if (sharer) {
                const StreamKey key{sharer->Entry->Space, sharer->Code};
                outputs.setStream(key, out);
                paths.setStream(key, name);
            } else {
                outputs.set(group, box, out);
                paths.set(group, box, name);
            }
        };
        const auto chosen = [&request](StreamKey key, StreamGroup group, int box) {
            return !request.Choice || request.Choice->takes(key, group, box);
        };
        for (const ChosenBox& box : request.Boxes) {
            const StreamRecord* owner = slotOwner(detection, box.Group, box.Slot);
            if (!owner || chosen({owner->Entry->Space, owner->Code}, box.Group, box.Slot))
                create(box.Group, box.Slot, box.Caption, box.Group == StreamGroup::Audio && lpcmInSlot(detection, box.Slot),
                       nullptr);
            for (const StreamRecord* sharer : slotSharers(detection, box.Group, box.Slot)) {
                const StreamKey key{sharer->Entry->Space, sharer->Code};
                if (chosen(key, box.Group, box.Slot))
                    create(box.Group, box.Slot, slotName(key) + slotSuffix(box.Group, box.Slot),
                           sharer->Entry->Kind == StreamKind::Lpcm, sharer);
            }
        }

        host.Log.showState(PassState::WritingStreams);
        std::vector<std::string> passFiles;
        for (std::size_t i = 0; i < passRanges.size(); ++i) {
            const SourceRange& range = passRanges[i];
            if (i > 0) {
                if (outcome.Passes.back().cutShort()) break;
                if (request.ContinueInto && !request.ContinueInto(range)) break;
                // A Cancel that came after the last pumping point of the pass before (or during
                // a pass shorter than 4 MiB, which has none) is taken here, before the next is
                // opened.
                host.Control.processMessages();
                if (request.Stop.stop_requested()) {
                    outcome.Passes.back().End = PassEnd::Stopped; // as for a pass that Cancel ended
                    break;
                }
                files.open(range);
                host.Log.log("Continue on " + fileNamePart(range.Path));
            }
            passFiles.push_back(fileNamePart(range.Path));
            timeLine.Pass = i;
            outcome.Passes.push_back(host.Eng.demux(PassMode::Demux, files.source(), outputs, request.Stop));
        }
        files.closeAll();

        outcome.End = outcome.Passes.back().End;
        outcome.Summary = summariseDemux(sourcePath, size, detection, outcome.Passes, passFiles, paths, request.Captions,
                                         outcome.End, files.written());
        // A pass cut short has not reached the end of its file's time line.
        if (!outcome.Summary.CutShort)
            for (const std::string& warning : joinWarnings(outcome.Summary)) host.Log.log(warning);
        logDone(host, outcome.Summary, outcome.Notes);
        reportFrames(host, outcome.Passes);
    } catch (...) {
        // An error that leaves the run leaves its outputs incomplete; the front ends name them.
        outcome.Incomplete = files.abandon();
        outcome.End = PassEnd::Failed;
        outcome.Error = endFailedRun(host, outcome.Incomplete, outcome.Notes);
    }
    return outcome;
}

} // namespace korvath::runs
