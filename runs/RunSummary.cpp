/*
 * Builds the summaries of detection, demux and rebuild runs and answers lookups on them. Across
 * passes a stream is matched by table entry and code: streamsMet lists each one once, detection
 * first, and summariseDemux then goes through the passes again to add up frames, seconds and time
 * lines and to find the output the stream went to. A rebuild makes no stream list of its own but
 * takes over the earlier summary's, with the outputs cleared.
 */
#include "RunSummary.h"

#include "NativeFile.h"
#include "SlotNames.h"

#include <algorithm>

namespace korvath {

// Null both for a slot outside the group's outputs and for one whose path is empty, so callers
// need no range check. The pointer leads into this object and must not outlive it.
const std::string* OutputPaths::of(StreamGroup group, int slot) const {
    if (slot < 0 || slot >= groupInfo(group).Outputs) return nullptr;
    const std::string& path = Paths[static_cast<int>(group)][slot];
    return path.empty() ? nullptr : &path;
}

void OutputPaths::set(StreamGroup group, int slot, std::string path) {
    if (slot >= 0 && slot < groupInfo(group).Outputs) Paths[static_cast<int>(group)][slot] = std::move(path);
}

const std::string* OutputPaths::ofStream(StreamKey stream) const {
    // The first match counts: setStream appends without looking for an earlier entry, so a second
    // path for the same stream is not returned.
    for (const auto& [key, path] : StreamPaths)
        if (key == stream) return &path;
    return nullptr;
}

void OutputPaths::setStream(StreamKey stream, std::string path) { StreamPaths.emplace_back(stream, std::move(path)); }

// The size on disk is preferred because, after an error, not every byte given to a writer need
// have reached the file; the given count stands in when the file cannot be opened.
WrittenOutput leftOnDisk(const std::string& path, std::uint64_t given) {
    try {
        return {path, NativeFile::openForReading(path).size()};
    } catch (const std::exception&) {
        return {path, given};
    }
}

const WrittenOutput* RunSummary::output(const std::string& path) const {
    for (const WrittenOutput& written : Outputs)
        if (written.Path == path) return &written;
    return nullptr;
}

std::string StreamSummary::label() const {
    if (Caption) return *Caption;
    return slotName({Record.Entry->Space, Record.Code}) + slotSuffix(Record.Entry->Group, Record.Slot);
}

// Stricter than findIn, which ignores the slot: here the same entry and code in another slot is
// another stream.
bool StreamSummary::sameStreamAs(const StreamSummary& other) const {
    return Record.Entry == other.Record.Entry && Record.Slot == other.Record.Slot && Record.Code == other.Record.Code;
}

bool StreamSummary::holdsVideoSlot0() const { return Record.holdsVideoSlot0(); }

// Negative when this stream starts before the video; nothing when there is no video or either side
// lacks a first time stamp.
std::optional<Ticks> StreamSummary::startAfter(const StreamSummary* video) const {
    if (!video || !video->Record.FirstPts || !Record.FirstPts) return std::nullopt;
    return *Record.FirstPts - *video->Record.FirstPts;
}

const StreamSummary* RunSummary::videoSlot0() const {
    for (const StreamSummary& stream : Streams)
        if (stream.holdsVideoSlot0()) return &stream;
    return nullptr;
}

std::optional<Pts32> RunSummary::videoSlot0Pts() const {
    const StreamSummary* video = videoSlot0();
    return video ? video->Record.FirstPts : std::nullopt;
}

std::optional<FileTimeLine> FileTimeLine::of(const StreamRecord& record, std::string file) {
    if (!record.FirstPts) return std::nullopt;
    // Both offsets count from FirstPts: a first stamp of 9000 with offsets -3000 and 60000 gives a
    // line from 6000 to 69000.
    return FileTimeLine{std::move(file), *record.FirstPts + record.EarliestPtsOffset, *record.FirstPts + record.LatestPtsOffset,
                        record.PtsCount, record.LargestPtsStep};
}

namespace {

const StreamRecord* findIn(const PassOutcome* pass, const StreamRecord& like) {
    if (!pass) return nullptr;
    // The slot is not compared, so a stream is found even where a pass gave it another slot.
    for (const StreamRecord& record : pass->Streams)
        if (record.Entry == like.Entry && record.Code == like.Code) return &record;
    return nullptr;
}

bool hasBox(const StreamRecord& record) {
    return record.Slot >= 0 && record.Slot < groupInfo(record.Entry->Group).Outputs;
}

StreamSummary fromRecord(const StreamRecord& record, bool detected, const SlotCaptions& captions) {
    StreamSummary stream;
    stream.Record = record;
    stream.Detected = detected;
    // The caption belongs to the slot's box, so a stream that shares the slot goes without one,
    // and label() then builds its name from the code and slot.
    if (detected && !record.SharesSlot && hasBox(record))
        stream.Caption = captions.of(record.Entry->Group, record.Slot);
    return stream;
}

// Every stream that any of the passes met, in order of first sight: detection first.
std::vector<std::pair<StreamRecord, bool>> streamsMet(const PassOutcome* detection,
                                                      const std::vector<PassOutcome>& passes) {
    std::vector<std::pair<StreamRecord, bool>> met;
    auto add = [&](const PassOutcome& pass, bool detected) {
        for (const StreamRecord& record : pass.Streams) {
            // First sight wins: a stream met by detection and again by a demux pass keeps
            // detection's record and its detected mark.
            const bool known = std::any_of(met.begin(), met.end(), [&](const auto& entry) {
                return entry.first.Entry == record.Entry && entry.first.Code == record.Code;
            });
            if (!known) met.emplace_back(record, detected);
        }
    };
    if (detection) add(*detection, true);
    for (const PassOutcome& pass : passes) add(pass, false);
    return met;
}

} // namespace

RunSummary summariseDetection(const std::string& source, std::uint64_t size, const PassOutcome& detection,
                              const SlotCaptions& captions, PassEnd end) {
    RunSummary summary;
    summary.Source = source;
    summary.Size = size;
    summary.CutShort = detection.cutShort();
    summary.End = end;
    for (const StreamRecord& record : detection.Streams) {
        StreamSummary stream = fromRecord(record, true, captions);
        const bool counted = record.Entry->Group == StreamGroup::Video && !record.SharesSlot;
        // A pass cut short covers part of the stream, so neither its frames nor its duration is
        // given; both stay unset rather than too small.
        if (counted && detection.CountedFrames && !detection.cutShort()) stream.Frames = record.Frames;
        if (!detection.cutShort()) stream.DurationSeconds = record.ptsSpanSeconds();
        summary.Streams.push_back(std::move(stream));
    }
    return summary;
}

RunSummary summariseDemux(const std::string& source, std::uint64_t size, const PassOutcome* detection,
                          const std::vector<PassOutcome>& passes, const std::vector<std::string>& passFiles,
                          const OutputPaths& outputs, const SlotCaptions& captions, PassEnd end,
                          std::vector<WrittenOutput> written) {
    RunSummary summary;
    summary.Source = source;
    summary.Size = size;
    summary.Demuxed = true;
    summary.End = end;
    summary.Outputs = std::move(written);
    summary.CutShort = !passes.empty() && passes.back().cutShort();
    const PassOutcome* firstFile = passes.empty() ? nullptr : &passes.front();
    // The test for an empty list is needed because all_of is true of no passes at all.
    const bool allCounted = !passes.empty() && std::all_of(passes.begin(), passes.end(), [](const PassOutcome& pass) {
        return pass.CountedFrames && !pass.cutShort();
    });

    for (const auto& [first, detected] : streamsMet(detection, passes)) {
        StreamSummary stream = fromRecord(first, detected, captions);
        // Detection may have met the stream without a time stamp. Only the first demux pass may
        // fill the gap, since a later file's time stamps can start again and would give a wrong
        // start.
        if (!stream.Record.FirstPts)
            if (const StreamRecord* own = findIn(firstFile, first)) stream.Record.FirstPts = own->FirstPts;

        // The slot's output carries this stream when the demux passes gave it the slot (or,
        // when they never met it, the detection run did).
        bool owner = false, metInDemux = false;
        std::uint32_t frames = 0;
        double seconds = 0;
        for (std::size_t i = 0; i < passes.size(); ++i) {
            if (const StreamRecord* own = findIn(&passes[i], first)) {
                metInDemux = true;
                if (auto line = FileTimeLine::of(*own, i < passFiles.size() ? passFiles[i] : std::string()))
                    stream.TimeLines.push_back(std::move(*line));
                // Owning the slot in one pass is enough to claim its output, but frames from a
                // pass where the stream shared the slot are not added.
                if (!own->SharesSlot) { owner = true; frames += own->Frames; }
                // A header the detection run did not reach, as the demux passes found it.
                if (stream.Record.Properties == StreamProperties{}) stream.Record.Properties = own->Properties;
                // Spans are added instead of taking last minus first: 60 s in one file and 40 s in
                // the next give 100 s, even when the second starts again at zero.
                seconds += own->ptsSpanSeconds().value_or(0);
            }
        }
        // Each file's time stamps count for themselves: the second file may start again.
        const bool allRanToTheEnd = !passes.empty() && std::none_of(passes.begin(), passes.end(),
                                                                    [](const PassOutcome& pass) { return pass.cutShort(); });
        if (metInDemux && allRanToTheEnd && stream.Record.FirstPts) stream.DurationSeconds = seconds;
        if (!metInDemux) owner = detected && !first.SharesSlot;
        // A stream that shared its slot went to an output of its own.
        const std::string* output = owner ? outputs.of(first.Entry->Group, first.Slot)
                                          : outputs.ofStream({first.Entry->Space, first.Code});
        if (output) stream.Output = *output;

        // An output alone is not enough: a stream written to its own output from a shared slot
        // added no frames above and would be shown with 0.
        if (stream.Output && owner && first.Entry->Group == StreamGroup::Video && allCounted) stream.Frames = frames;
        summary.Streams.push_back(std::move(stream));
    }
    return summary;
}

RunSummary summariseRebuild(const std::string& source, std::uint64_t size, const RunSummary& before,
                            PassEnd end, const WrittenOutput& copy, std::vector<CopyStream> copyStreams) {
    RunSummary summary;
    summary.Source = source;
    summary.Size = size;
    // CutShort describes the pass the stream list came from, so it is carried over with that list,
    // while End is the rebuild's own.
    summary.CutShort = before.CutShort;
    summary.Streams = before.Streams;
    // These paths name what the earlier run wrote; kept, they would pass for outputs of the
    // rebuild, whose one output is the copy.
    for (StreamSummary& stream : summary.Streams) stream.Output.reset();
    summary.End = end;
    summary.Outputs = {copy};
    summary.Copy = RebuiltCopy{copy.Path, copy.Bytes, std::move(copyStreams)};
    return summary;
}

} // namespace korvath
