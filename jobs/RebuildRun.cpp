// The rebuild run ("Rebuild"): one filtered, renumbered copy of the source, continued with the
// second file of a split feature.
#include "Jobs.h"

#include "CountingSink.h"
#include "OutputNames.h"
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

    // The run keeps to the source it started with, whatever the source field does meanwhile.
    const std::string sourcePath = SourcePath;
    const SourceNames names = Names;
    const std::string copyName =
        outputBase(Options.outputFolder(), names.EVObase, continuesIntoSecondEvo(sourcePath)) + ".rebuilt.EVO";
    // Which streams are filtered comes from the tables of the last engine pass and the boxes.
    Renumbering numbering;
    reserveUnchangedIds(Eng.State, numbering);
    const bool nameTest = namesFirstOfPair(names.EVOname);
    CancelCommanded = false;

    Log.log("Opening file " + names.EVOname);
    Log.showState(PassState::Opening);
    auto source = std::make_unique<SourceFile>(sourcePath);
    const std::uint64_t size = source->size();
    logFileSize(size);
    RunInputs inputs;
    inputs.add(sourcePath);
    inputs.add(SecondEvo(sourcePath));
    inputs.refuseAsOutput(copyName);
    // Left by an error, the copy is closed keeping what was written, then the source.
    makeOutputFolder();
    OutputFile copy(copyName);
    CountingSink counted(copy);
    Log.log("Creating " + copyName);

    Log.showState(PassState::WritingEvo);
    const RebuildHost host{Log, Control, Eng.State, Panel, Format};
    Rebuild(host, *source, counted, numbering);
    if (!Eng.State.Cancelled && nameTest && continuesIntoSecondEvo(sourcePath)) {
        const std::string second = SecondEvo(sourcePath);
        source.reset();
        source = std::make_unique<SourceFile>(second);
        Log.log("Continue on " + fileNamePart(second));
        Rebuild(host, *source, counted, numbering);
    }
    source.reset();
    copy.close();
    // The streams stay those of the last engine pass, which chose what was kept; their own
    // outputs belong to an earlier demux run.
    Summary.Source = sourcePath;
    Summary.Size = size;
    Summary.Demuxed = false;
    for (StreamSummary& stream : Summary.Streams) stream.Output.reset();
    Summary.Cancelled = CancelCommanded;
    Summary.Outputs = {{copyName, counted.bytes()}};
    logDone();
}

} // namespace korvath
