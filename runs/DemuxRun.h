#pragma once
// The demux run ("Demux"): an output per chosen box, named by its caption, then a demux pass
// over each pass of the source, the second file of a split feature continuing the first.

#include "OutputForms.h"
#include "RunHost.h"
#include "RunNotes.h"
#include "RunSummary.h"
#include "SourceRanges.h"
#include "StreamChoice.h"
#include "TwoBitColours.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace korvath::runs {

// A ticked box: its slot gets an output named by the caption.
struct ChosenBox {
    StreamGroup Group = StreamGroup::Video;
    int Slot = 0;
    std::string Caption;
};

// An output the run makes: its box, the stream (null for the slot's owner) and the name its file
// would have.
struct OutputTarget {
    StreamGroup Group = StreamGroup::Video;
    int Slot = 0;
    const StreamRecord* Sharer = nullptr;
    std::string Name;
};

struct DemuxRequest {
    SourceRanges Source;
    // Asked just before a pass in another file than the one before begins (the front end's
    // option, read live); null: every pass is made.
    std::function<bool(const SourceRange&)> ContinueInto;
    // Files no output may be under another name: the source's, also one not read this time.
    std::vector<std::string> Inputs;
    std::vector<ChosenBox> Boxes;         // in the order of the groups and slots
    SlotCaptions Captions;                // every box's, for the summary
    const PassOutcome* Detection = nullptr; // this source's detection run; null: none
    const StreamChoice* Choice = nullptr; // streams chosen by id within their slots; null: none
    std::string OutputFolder;             // made when missing
    std::string OutputBase;               // folder and name the outputs' names begin with
    std::string Extensions[StreamGroups.size()];
    LpcmOutput Lpcm = LpcmOutput::Raw;
    SubsOutput Subs = SubsOutput::Raw;
    // The colours converted 2-bit subpictures take, and the line the log gives them once (a
    // DVD's palette and the IFO it came from); by default the fixed table, unsaid.
    TwoBitColours Colours;
    // Each stream but video stream 0 and the subpictures written in pieces where its time line
    // jumps (PieceSink): piece N from 2 is named as a box "CAPTION.pieceN" would be.
    bool CutAtGaps = false;
    // With CutAtGaps: a piece after an overlap leaves out its packets before the piece before ends.
    bool TrimOverlaps = false;
    std::stop_token Stop;                 // Cancel
    // Where each output's payload goes instead of a file (no file is made, none logged, nothing
    // converted); null: files, as named.
    std::function<std::unique_ptr<ByteSink>(const OutputTarget&)> MakeSink;
};

struct DemuxOutcome {
    PassEnd End = PassEnd::Completed; // Failed: Error says why
    std::exception_ptr Error;
    std::vector<PassOutcome> Passes;
    RunSummary Summary;               // empty after an error
    RunNotes Notes;                   // the folder made, then what the outputs lack
    std::vector<WrittenOutput> Incomplete; // the outputs an error left, with their sizes on disk
};

DemuxOutcome demux(const RunHost& host, const DemuxRequest& request);

// Makes a missing output folder with its parents, noting it.
void makeOutputFolder(const std::string& folder, RunNotes& notes);

} // namespace korvath::runs
