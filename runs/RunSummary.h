#pragma once
// What a run found, per stream, and what it wrote, as data for reports: the command line's
// --json and its notes. Built from the engine's records of each pass, which the engine drops at
// the start of the next.

#include "BlockPass.h"
#include "CopyStreams.h"
#include "EngineState.h"
#include "SlotCaptions.h"
#include "StreamRecord.h"
#include "Ticks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvath {

// The output path of each slot that had one in a demux run, and of each stream that had one
// of its own (a stream sharing its slot); empty: none.
class OutputPaths {
public:
    const std::string* of(StreamGroup group, int slot) const;
    void set(StreamGroup group, int slot, std::string path);
    const std::string* ofStream(StreamKey stream) const;
    void setStream(StreamKey stream, std::string path);

private:
    std::string Paths[StreamGroups.size()][MaxGroupOutputs];
    std::vector<std::pair<StreamKey, std::string>> StreamPaths;
};

// A stream's time stamps in one file of a demux run.
struct FileTimeLine {
    std::string File;         // without its folder
    Pts32 Earliest;           // the earliest time stamp
    Pts32 Latest;             // the latest: the last shown, whatever order they came in
    std::uint32_t Stamps = 0; // the packets that carried one
    Ticks LargestStep;        // the largest distance either way between two consecutive ones

    // The stream's time stamps in a pass over `file`; empty when the pass met none.
    static std::optional<FileTimeLine> of(const StreamRecord& record, std::string file);
};

// One stream of a run: the record of the first pass that met it (the detection run's when it
// found the stream; its first PTS and header from the first file when that run lacked them),
// and what the run itself adds.
struct StreamSummary {
    StreamRecord Record;
    bool Detected = false;                 // found by the detection run
    std::optional<std::string> Caption;    // the caption of the box that stands for this stream
    std::optional<std::string> Output;     // the file its payload went to
    std::optional<std::uint32_t> Frames;   // empty unless counted by passes that ran to their end
    std::optional<double> DurationSeconds; // earliest to latest time stamp, of passes that ran to their end
    // Per file of the demux passes that met it with a time stamp, in their order; empty for
    // other runs.
    std::vector<FileTimeLine> TimeLines;

    // How the stream is named in the log: its box's caption, or for a stream that shares its
    // slot, the name its box would have.
    std::string label() const;
    // The same stream in another run (of another part): the same kind, slot and code.
    bool sameStreamAs(const StreamSummary& other) const;
    // The stream that holds video slot 0: the time line the others are measured against.
    bool holdsVideoSlot0() const;
    // How far this stream's first time stamp lies after `video`'s (before it: negative): the
    // delay that keeps it in sync; empty when either has none or there is no video.
    std::optional<Ticks> startAfter(const StreamSummary* video) const;
};

// A piece of an output written in pieces (demux --cut-at-gaps, the Matroska job): a file of
// its own from where the stream's time line jumped, with the bytes it was given and its first
// time stamp. The first piece is the output's own file and jumped by nothing.
struct OutputPiece {
    std::string Path;
    std::uint64_t Bytes = 0;
    std::optional<Pts32> FirstPts;
    Ticks Jump;        // from where the piece before would go on: positive a gap, negative an overlap
    Ticks VideoShift;  // how far video stream 0's time line had jumped by then (a fresh start)
    bool AtJoin = false; // the jump came where a later file of the run began
    // An overlap taken out: the piece's packets whose time stamps fall before the piece before
    // ends were left out, this much of it; it goes on from Jump + Trimmed.
    Ticks Trimmed;
    std::uint64_t TrimmedBytes = 0;
};

// A file the run created, and the bytes it was given.
struct WrittenOutput {
    std::string Path;
    std::uint64_t Bytes = 0;
    // A subpicture output converted as it is written is no file itself: Path is the stem of the
    // files the conversion made (.idx and .sub, .sup, or a picture list), which are listed here
    // with their sizes on disk, none while no unit has been converted.
    bool Converted = false;
    std::vector<WrittenOutput> Files{};
    // An output written in pieces: every piece, the first too; empty for one written whole.
    std::vector<OutputPiece> Pieces{};
};

// An output as an error left it: its path and the bytes on disk (those given to it when the
// file cannot be read back).
WrittenOutput leftOnDisk(const std::string& path, std::uint64_t given);

// A rebuild run's copy: where it is, its size, and what became of each stream it met.
struct RebuiltCopy {
    std::string Path;
    std::uint64_t Size = 0;
    std::vector<CopyStream> Streams;
};

struct RunSummary {
    std::string Source;
    std::uint64_t Size = 0;
    bool Demuxed = false;
    bool CutShort = false; // the run's last pass ended early
    std::vector<StreamSummary> Streams;
    // How the run ended; Stopped: Cancel (or an interrupt) stopped it, its outputs hold only the
    // start of what they would. The fast check's stop is no Cancel: it is said by CutShort.
    PassEnd End = PassEnd::Completed;
    std::vector<WrittenOutput> Outputs; // in the order of their creation
    std::optional<RebuiltCopy> Copy;    // a rebuild run's

    bool stopped() const { return End == PassEnd::Stopped; }
    // The entry of Outputs with this path; null when the run wrote no such file.
    const WrittenOutput* output(const std::string& path) const;
    // The stream that holds video slot 0; null when the run met none.
    const StreamSummary* videoSlot0() const;
    // The first time stamp of the stream that holds video slot 0: the time line subtitles go on.
    std::optional<Pts32> videoSlot0Pts() const;
};

// Each run's summary comes from one of these; captions: the boxes' (a detected stream that owns
// its slot takes its box's); end: how the run ended (Stopped by Cancel or not).

// After a detection run: its one pass.
RunSummary summariseDetection(const std::string& source, std::uint64_t size, const PassOutcome& detection,
                              const SlotCaptions& captions, PassEnd end);

// After a demux run: the detection run of the same source (null when there was none), the
// demux passes (first file, then the second) with the names of their files, the output of each
// slot and what each received.
RunSummary summariseDemux(const std::string& source, std::uint64_t size, const PassOutcome* detection,
                          const std::vector<PassOutcome>& passes, const std::vector<std::string>& passFiles,
                          const OutputPaths& outputs,
                          const SlotCaptions& captions, PassEnd end, std::vector<WrittenOutput> written);

// After a rebuild run: the streams, and whether their facts are cut short, stay those of the run
// before (the last engine pass chose what the copy keeps), without the outputs that run wrote;
// the one output is the copy.
RunSummary summariseRebuild(const std::string& source, std::uint64_t size, const RunSummary& before,
                            PassEnd end, const WrittenOutput& copy, std::vector<CopyStream> copyStreams);

} // namespace korvath
