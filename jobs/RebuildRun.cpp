// The rebuild run ("Rebuild"): one filtered, renumbered copy of the source, continued with the
// second file of a split feature.
#include "Jobs.h"

#include "CountingSink.h"
#include "NativeFile.h"
#include "OutputNames.h"
#include "PackedSource.h"
#include "Rebuild.h"
#include "RunInputs.h"

#include <memory>

namespace korvath {

void Jobs::runRebuild() {
    const RunScope scope(*this);
    setRebuildEnabled(false);
    // Also after an error: "Rebuild" is available again once the run has left.
    struct EnableAgain {
        Jobs& Run;
        ~EnableAgain() { Run.setRebuildEnabled(true); }
    } enableAgain{*this};
    if (View) View->showStatusPage();
    Incomplete.clear();

    // The run keeps to the source it started with, whatever the source field does meanwhile.
    const std::string sourcePath = SourcePath;
    const SourceNames names = Names;
    const std::string copyName =
        outputBase(Options.outputFolder(), names.EVObase, continuesIntoSecondPart(sourcePath)) + ".rebuilt.EVO";
    const std::string partName = partialCopyName(copyName);
    // Which streams are filtered comes from the tables of the last engine pass and the boxes.
    Renumbering numbering;
    reserveUnchangedIds(Eng.state(), numbering);
    CancelCommanded = false;

    Log.log("Opening file " + names.EVOname);
    Log.showState(PassState::Opening);
    auto source = std::make_unique<SourceFile>(sourcePath);
    const std::uint64_t size = source->size();
    logFileSize(size);
    requirePackedSource(sourcePath);
    if (continuesIntoSecondPart(sourcePath)) requirePackedSource(secondPartPath(sourcePath));
    RunInputs inputs;
    inputs.add(sourcePath);
    inputs.add(secondPartPath(sourcePath));
    if (!PlaylistPath.empty()) inputs.add(PlaylistPath);
    inputs.refuseAsOutput(partName);
    inputs.refuseAsOutput(copyName);
    // The copy takes its name at the end: a folder or a link of that name is refused now, not
    // after the pass.
    requireReplaceable(copyName);
    // Left by an error, the copy is closed keeping what was written, then the source.
    makeOutputFolder();
    OutputFile copy(partName);
    CountingSink counted(copy);
    Log.log("Creating " + copyName);

    // An error or a Cancel leaves the copy under its partial name, said with its size; an
    // earlier copy keeps its name and its bytes.
    auto leftIncomplete = [this](const WrittenOutput& part) {
        Log.log("Incomplete copy left as " + part.Path + " (" + std::to_string(part.Bytes) + " bytes).");
    };
    PassEnd end = PassEnd::Completed;
    try {
        Log.showState(PassState::WritingEvo);
        const RebuildHost host{Log, Control, Eng.state(), Panel, Format, &Choice};
        throughFeatureParts(sourcePath, [&](const std::string& path, bool continuation) {
            if (continuation) {
                source.reset();
                source = std::make_unique<SourceFile>(path);
                Log.log("Continue on " + fileNamePart(path));
            }
            end = rebuildCopy(host, *source, counted, numbering);
            return end != PassEnd::Cancelled;
        });
        source.reset();
        copy.close();
        if (end != PassEnd::Cancelled) replaceFile(partName, copyName);
    } catch (...) {
        source.reset();
        try {
            copy.close(); // what reached the file stays
        } catch (const std::exception&) {
        }
        Incomplete = {leftOnDisk(partName, counted.bytes())};
        leftIncomplete(Incomplete.front());
        throw;
    }
    const bool complete = end != PassEnd::Cancelled;
    const WrittenOutput written{complete ? copyName : partName, counted.bytes()};
    if (!complete) leftIncomplete(written);

    Summary = summariseRebuild(sourcePath, size, Summary, CancelCommanded, written, numbering.Streams.all());
    logDone();
}

} // namespace korvath
