#pragma once
// The rebuild run ("Rebuild"): one filtered, renumbered copy of the source, each pass of the
// source appended, written under a partial name and named only once every pass completed.

#include "RunHost.h"
#include "RunNotes.h"
#include "RunSummary.h"
#include "SourceRanges.h"
#include "StreamChoice.h"

#include <exception>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace korvath::runs {

struct RebuildRequest {
    SourceRanges Source;
    // Asked before a pass in another file begins, and at the start for whether that file must
    // be a source of packs too (the front end's option, read live); null: every pass is made.
    std::function<bool(const SourceRange&)> ContinueInto;
    // Files the copy may not be under another name: the source's, also one not read this time.
    std::vector<std::string> Inputs;
    std::string OutputFolder; // made when missing
    std::string CopyName;     // the copy's path
    // Which streams the copy keeps: the tables of the last engine pass, the boxes (read live)
    // and the streams chosen by id within their slots (null: none).
    const EngineState* Tables = nullptr;
    const StreamSelection* Boxes = nullptr;
    const StreamChoice* Choice = nullptr;
    RunSummary Before;        // the run before's: its streams are this run's
    std::stop_token Stop;     // Cancel
};

struct RebuildOutcome {
    PassEnd End = PassEnd::Completed; // Failed: Error says why
    std::exception_ptr Error;
    RunSummary Summary;               // empty after an error
    RunNotes Notes;
    std::vector<WrittenOutput> Incomplete; // the copy an error left, under its partial name
};

RebuildOutcome rebuild(const RunHost& host, const RebuildRequest& request);

} // namespace korvath::runs
