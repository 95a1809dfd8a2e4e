// The rebuild run ("Rebuild"): one filtered, renumbered copy of the source, continued with the
// second file of a split feature.
#include "Jobs.h"

#include "CountingSink.h"
#include "FileError.h"
#include "OutputNames.h"
#include "PackedSource.h"
#include "Rebuild.h"
#include "RunInputs.h"

#include <cerrno>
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
        outputBase(Options.outputFolder(), names.EVObase, continuesIntoSecondEvo(sourcePath)) + ".rebuilt.EVO";
    const std::string partName = partialCopyName(copyName);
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
    requirePackedSource(sourcePath);
    if (nameTest && continuesIntoSecondEvo(sourcePath)) requirePackedSource(SecondEvo(sourcePath));
    RunInputs inputs;
    inputs.add(sourcePath);
    inputs.add(SecondEvo(sourcePath));
    inputs.refuseAsOutput(partName);
    inputs.refuseAsOutput(copyName);
    // The copy takes its name at the end: a folder of that name is refused now, not after the pass.
    if (!fileExists(copyName) && fileIdentity(copyName))
        throw FileError(FileError::Action::Create, copyName, FileError::reasonFor(EISDIR));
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
    try {
        Log.showState(PassState::WritingEvo);
        const RebuildHost host{Log, Control, Eng.State, Panel, Format, &Choice};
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
        if (!Eng.State.Cancelled) replaceFile(partName, copyName);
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
    const bool complete = !Eng.State.Cancelled;
    const WrittenOutput written{complete ? copyName : partName, counted.bytes()};
    if (!complete) leftIncomplete(written);

    // The streams stay those of the last engine pass, which chose what was kept; their own
    // outputs belong to an earlier demux run.
    Summary.Source = sourcePath;
    Summary.Size = size;
    Summary.Demuxed = false;
    for (StreamSummary& stream : Summary.Streams) stream.Output.reset();
    Summary.Cancelled = CancelCommanded;
    Summary.Outputs = {written};
    Summary.Copy = RebuiltCopy{written.Path, written.Bytes, numbering.Streams.all()};
    logDone();
}

} // namespace korvath
