// The demux run ("Demux").
#include "Jobs.h"

#include "CountingSink.h"
#include "FileError.h"
#include "LpcmWavFile.h"
#include "OutputNames.h"
#include "RunInputs.h"
#include "SlotNames.h"
#include "StreamJoins.h"
#include "SubpictureConverter.h"

#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

namespace korvath {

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

    void open(const std::string& path) {
        Source.reset();
        Source = std::make_unique<SourceFile>(path);
    }
    SourceFile& source() { return *Source; }

    // A file the run reads: no output may be it under another name.
    void readsFrom(const std::string& path) { Inputs.add(path); }

    // Two boxes whose names are equal would share a file: the second of them is refused before
    // anything is created, as a second create of an open output fails.
    template <typename Output = OutputFile, typename... Arguments>
    ByteSink& create(const std::string& path, Arguments&&... arguments) {
        for (const Created& earlier : Outputs)
            if (earlier.Path == path) throw FileError(FileError::Action::Create, path, "already an output of this run");
        Inputs.refuseAsOutput(path);
        auto file = std::make_unique<Output>(std::forward<Arguments>(arguments)...);
        auto counter = std::make_unique<CountingSink>(*file);
        const SubpictureConverter* converter = nullptr;
        if constexpr (std::is_same_v<Output, SubpictureConverter>) converter = file.get();
        Outputs.push_back({path, std::move(file), std::move(counter), converter});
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
    };
    std::vector<Created> Outputs; // in the order of their creation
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

// Converted subtitles go on the time line of video stream 0, as a muxer puts the video.
std::optional<Pts32> videoTimeBase(const PassOutcome* detection) {
    if (detection == nullptr) return std::nullopt;
    for (const StreamRecord& record : detection->Streams)
        if (record.holdsVideoSlot0()) return record.FirstPts;
    return std::nullopt;
}

} // namespace

void Jobs::runDemux() {
    const RunScope scope(*this);
    Panel.setDemuxEnabled(false);
    if (View) View->showStatusPage();

    // The run keeps to the source it started with, whatever the source field does meanwhile.
    const std::string sourcePath = SourcePath;
    const SourceNames names = Names;
    const std::string base = outputBase(Options.outputFolder(), names.EVObase, continuesIntoSecondPart(sourcePath));
    CancelCommanded = false;
    Incomplete.clear();
    const bool nameTest = namesFirstOfPair(names.EVOname);

    Log.log("Opening file " + names.EVOname);
    Log.showState(PassState::Opening);
    RunFiles files;
    // An error that leaves the run leaves its outputs incomplete; the front ends name them.
    struct NoteIncomplete {
        RunFiles& Files;
        std::vector<WrittenOutput>& Left;
        const int Unwinding = std::uncaught_exceptions();
        ~NoteIncomplete() {
            if (std::uncaught_exceptions() > Unwinding) Left = Files.abandon();
        }
    } noteIncomplete{files, Incomplete};
    files.open(sourcePath);
    const std::uint64_t size = files.source().size();
    logFileSize(size);
    files.readsFrom(sourcePath);
    if (nameTest) files.readsFrom(secondPartPath(sourcePath));
    if (!PlaylistPath.empty()) files.readsFrom(PlaylistPath); // the disc's playlist is no output either

    // One output per ticked box, whether enabled or not, for the stream that owns its slot, then
    // one for each other stream the detection run found in the slot, named after its own kind;
    // the set is fixed from here on. LPCM goes to a WAV file when asked, for the streams where
    // this source's detection run found it.
    const PassOutcome* detection = Detection && DetectionSource == sourcePath ? &*Detection : nullptr;
    makeOutputFolder();
    OutputSet outputs;
    OutputPaths paths;
    // The output of one stream of a ticked box, under the given caption; the stream is null for
    // the slot's owner.
    auto create = [&](StreamGroup group, int box, const std::string& caption, bool lpcm,
                      const StreamRecord* sharer) {
        const bool wav = Options.lpcmOutput() == LpcmOutput::Wav && lpcm;
        ByteSink* out = nullptr;
        std::string name;
        if (group == StreamGroup::Subpicture && Options.subsOutput() != SubsOutput::Raw) {
            // The converted files are made, and logged, as the first unit of their kind arrives.
            name = base + "." + caption;
            SubtitleTarget target{name, caption,
                                  Options.subsOutput() == SubsOutput::Png ? SubtitleForm::Png : SubtitleForm::Convert,
                                  box, videoTimeBase(detection)};
            out = &files.create<SubpictureConverter>(name, std::move(target), Log);
        } else {
            name = outputName(base, caption, wav ? WavExtension : Options.extension(group));
            out = wav ? &files.create<LpcmWavFile>(name, name) : &files.create(name, name);
            Log.log("Creating " + name);
        }
        if (sharer) {
            const StreamKey key{sharer->Entry->Space, sharer->Code};
            outputs.setStream(key, out);
            paths.setStream(key, name);
        } else {
            outputs.set(group, box, out);
            paths.set(group, box, name);
        }
    };
    for (const StreamGroupInfo& group : StreamGroups) {
        for (int box = 0; box < group.Outputs; ++box) {
            const StreamBox& panelBox = Panel.box(group.Group, box);
            if (!panelBox.Ticked) continue;
            const StreamRecord* owner = slotOwner(detection, group.Group, box);
            if (!owner || Choice.takes({owner->Entry->Space, owner->Code}, group.Group, box))
                create(group.Group, box, panelBox.Caption, group.Group == StreamGroup::Audio && lpcmInSlot(detection, box),
                       nullptr);
            for (const StreamRecord* sharer : slotSharers(detection, group.Group, box)) {
                const StreamKey key{sharer->Entry->Space, sharer->Code};
                if (Choice.takes(key, group.Group, box))
                    create(group.Group, box, slotName(key) + slotSuffix(group.Group, box),
                           sharer->Entry->Kind == StreamKind::Lpcm, sharer);
            }
        }
    }

    Log.showState(PassState::WritingStreams);
    std::vector<PassOutcome> passes;
    std::vector<std::string> passFiles;
    throughFeatureParts(sourcePath, [&](const std::string& path, bool continuation) {
        if (continuation) {
            // A Cancel that came after the first file's last pumping point (or during a first
            // file shorter than 4 MiB, which has none) is taken here, before the second file is
            // opened.
            Control.processMessages();
            if (Control.stopRequested()) {
                passes.back().End = PassEnd::Cancelled; // as for a pass that Cancel ended
                return false;
            }
            files.open(path);
            Log.log("Continue on " + fileNamePart(path));
        }
        passFiles.push_back(fileNamePart(path));
        passes.push_back(Eng.demux(PassMode::Demux, files.source(), outputs));
        return !passes.back().cutShort();
    });
    files.closeAll();

    Summary = summariseDemux(sourcePath, size, detection, passes, passFiles, paths, Panel, CancelCommanded,
                             files.written());
    // A pass cut short has not reached the end of its file's time line.
    if (!Summary.CutShort)
        for (const std::string& warning : joinWarnings(Summary)) Log.log(warning);
    finishRun(passes);
}

} // namespace korvath
