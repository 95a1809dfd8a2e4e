// The rebuild run ("Rebuild"): one filtered, renumbered copy of the source, continued with the
// passes after its first (the second file of a split feature).
#include "RebuildRun.h"

#include "CountingSink.h"
#include "DemuxRun.h"
#include "NativeFile.h"
#include "OutputNames.h"
#include "OutputRoom.h"
#include "PackedSource.h"
#include "Rebuild.h"
#include "RunEnding.h"
#include "RunInputs.h"

#include <memory>

namespace korvath::runs {

RebuildOutcome rebuild(const RunHost& host, const RebuildRequest& request) {
    RebuildOutcome outcome;
    const SourceRanges passRanges = korvath::passRanges(request.Source);
    const std::string& sourcePath = passRanges.front().Path;
    const std::string& copyName = request.CopyName;
    const std::string partName = partialCopyName(copyName);
    try {
        // Which streams are filtered comes from the tables of the last engine pass and the boxes.
        Renumbering numbering;
        reserveUnchangedIds(*request.Tables, numbering);

        host.Log.log("Opening file " + fileNamePart(sourcePath));
        host.Log.showState(PassState::Opening);
        auto source = std::make_unique<SourceFile>(passRanges.front());
        const std::uint64_t size = source->size();
        logFileSize(host, size);
        for (std::size_t i = 0; i < passRanges.size(); ++i)
            if (i == 0 || !request.ContinueInto || request.ContinueInto(passRanges[i])) requirePackedSource(passRanges[i].Path);
        RunInputs inputs;
        for (const std::string& input : request.Inputs) inputs.add(input);
        for (const SourceRange& range : passRanges) inputs.add(range.Path);
        inputs.refuseAsOutput(partName);
        inputs.refuseAsOutput(copyName);
        // The copy takes its name at the end: a folder or a link of that name is refused now, not
        // after the pass.
        requireReplaceable(copyName);
        // Left by an error, the copy is closed keeping what was written, then the source.
        makeOutputFolder(request.OutputFolder, outcome.Notes);
        OutputFile copy(partName);
        CountingSink counted(copy);
        host.Log.log("Creating " + copyName);
        const RebuildHost pass{host.Log, host.Control, *request.Tables, *request.Boxes, host.Format, request.Choice,
                               request.Stop};
        copy.reserve(copyRoom(pass, bytesToRead(passRanges)));

        // An error or a Cancel leaves the copy under its partial name, said with its size; an
        // earlier copy keeps its name and its bytes.
        auto leftIncomplete = [&host](const WrittenOutput& part) {
            host.Log.log("Incomplete copy left as " + part.Path + " (" + std::to_string(part.Bytes) + " bytes).");
        };
        PassEnd end = PassEnd::Completed;
        try {
            host.Log.showState(PassState::WritingEvo);
            for (std::size_t i = 0; i < passRanges.size(); ++i) {
                const SourceRange& range = passRanges[i];
                if (i > 0) {
                    if (end == PassEnd::Stopped) break;
                    if (request.ContinueInto && !request.ContinueInto(range)) break;
                    source.reset();
                    source = std::make_unique<SourceFile>(range);
                    host.Log.log("Continue on " + fileNamePart(range.Path));
                }
                end = rebuildCopy(pass, *source, counted, numbering);
            }
            source.reset();
            copy.close();
            if (end != PassEnd::Stopped) replaceFile(partName, copyName);
        } catch (...) {
            source.reset();
            try {
                copy.close(); // what reached the file stays
            } catch (const std::exception&) {
            }
            outcome.Incomplete = {leftOnDisk(partName, counted.bytes())};
            leftIncomplete(outcome.Incomplete.front());
            throw;
        }
        const bool complete = end != PassEnd::Stopped;
        const WrittenOutput written{complete ? copyName : partName, counted.bytes()};
        if (!complete) leftIncomplete(written);

        outcome.End = end;
        outcome.Summary = summariseRebuild(sourcePath, size, request.Before, end, written, numbering.Streams.all());
        logDone(host, outcome.Summary, outcome.Notes);
    } catch (...) {
        outcome.End = PassEnd::Failed;
        outcome.Error = endFailedRun(host, outcome.Incomplete, outcome.Notes);
    }
    return outcome;
}

} // namespace korvath::runs
