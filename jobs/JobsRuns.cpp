// The commands "Read EVO", "Demux" and "Rebuild": the boxes and options as a request, the run,
// and its outcome shown.
#include "Jobs.h"

#include "OutputNames.h"

namespace korvath {

runs::RunHost Jobs::runHost() { return {Log, Control, Format, Eng}; }

std::stop_token Jobs::runStop(const std::optional<std::stop_token>& stop) {
    Stop = std::stop_source();
    return stop ? *stop : Stop.get_token();
}

// The second file is read also when the option was off at the start and is on when the run
// gets there, as the window's option is read live; it is a source of the run either way.
SourceRanges Jobs::featureParts(const std::string& sourcePath) const {
    SourceRanges parts{SourceRange::wholeFile(sourcePath)};
    if (namesFirstOfPair(fileNamePart(sourcePath))) parts.push_back(SourceRange::wholeFile(secondPartPath(sourcePath)));
    return parts;
}

// Read afresh at each use: the option and the second file may change between the two tests.
std::function<bool(const SourceRange&)> Jobs::continueIntoSecondPart() const {
    return [this](const SourceRange& part) { return Options.continueSecondEvo() && fileExists(part.Path); };
}

std::vector<runs::ChosenBox> Jobs::tickedBoxes() const {
    std::vector<runs::ChosenBox> boxes;
    for (const StreamGroupInfo& group : StreamGroups)
        for (int box = 0; box < group.Outputs; ++box)
            if (const StreamBox& panelBox = Panel.box(group.Group, box); panelBox.Ticked)
                boxes.push_back({group.Group, box, panelBox.Caption});
    return boxes;
}

SlotCaptions Jobs::captions() const {
    SlotCaptions captions;
    for (const StreamGroupInfo& group : StreamGroups)
        for (int box = 0; box < group.Outputs; ++box) captions.set(group.Group, box, Panel.box(group.Group, box).Caption);
    return captions;
}

void Jobs::runDetection(std::optional<std::stop_token> stop) {
    RunScope scope(*this);
    const std::string sourcePath = SourcePath;
    setReadEvoEnabled(false);
    Panel.resetBoxes();
    if (View) View->showStatusPage();
    Detection.reset();
    DetectionSource.clear();
    readSourceDvd(sourcePath);
    DetectionSource = sourcePath; // the DVD's, and once the pass has ended, the detection's

    runs::DetectOutcome outcome = runs::detect(runHost(), {sourceParts(sourcePath), runStop(stop)});
    Notes = std::move(outcome.Notes);
    if (Dvd && !Dvd->Problem.empty()) Notes.push_back(Dvd->problemNote());
    if (outcome.Error) {
        DetectionSource.clear();
        scope.rethrow(outcome.Error);
    }
    Detection = std::move(outcome.Pass);
    showFoundStreams();
    Summary = std::move(outcome.Summary);
}

runs::DemuxRequest Jobs::demuxRequest(std::stop_token stop) const {
    const std::string& sourcePath = SourcePath;
    runs::DemuxRequest request;
    request.Source = sourceParts(sourcePath);
    const disc::DvdTitle* title = dvdTitleAsked();
    // A DVD title's cells are the title: each is read, in whichever file it lies.
    if (!title) request.ContinueInto = continueIntoSecondPart();
    request.Inputs = {sourcePath};
    if (!PlaylistPath.empty()) request.Inputs.push_back(PlaylistPath); // the disc's playlist is no output either
    // A DVD title's VOBs and IFO files are no outputs either.
    if (title)
        if (const auto source = dvdTitleSourceAsked()) request.Inputs.insert(request.Inputs.end(), source->Files.begin(), source->Files.end());
    request.Boxes = tickedBoxes();
    request.Captions = captions();
    request.Detection = Detection && DetectionSource == sourcePath ? &*Detection : nullptr;
    request.Choice = &Choice;
    request.OutputFolder = Options.outputFolder();
    request.OutputBase = title ? outputBase(request.OutputFolder, Names.EVObase + ".title" + std::to_string(title->Number), false)
                               : outputBase(request.OutputFolder, Names.EVObase, continuesIntoSecondPart(sourcePath));
    for (const StreamGroupInfo& group : StreamGroups)
        request.Extensions[static_cast<std::size_t>(group.Group)] = Options.extension(group.Group);
    request.Lpcm = Options.lpcmOutput();
    request.Subs = Options.subsOutput();
    request.Colours = subpictureColours();
    request.CutAtGaps = Options.cutAtGaps();
    request.Stop = std::move(stop);
    return request;
}

// Which streams the copy keeps comes from the tables of the last engine pass and the boxes.
runs::RebuildRequest Jobs::rebuildRequest(std::stop_token stop) const {
    const std::string& sourcePath = SourcePath;
    runs::RebuildRequest request;
    request.Source = featureParts(sourcePath);
    request.ContinueInto = continueIntoSecondPart();
    request.Inputs = {sourcePath, secondPartPath(sourcePath)};
    if (!PlaylistPath.empty()) request.Inputs.push_back(PlaylistPath);
    request.OutputFolder = Options.outputFolder();
    request.CopyName = outputBase(request.OutputFolder, Names.EVObase, continuesIntoSecondPart(sourcePath)) + ".rebuilt.EVO";
    request.Tables = &Eng.state();
    request.Boxes = &Panel;
    request.Choice = &Choice;
    request.Before = Summary;
    request.Stop = std::move(stop);
    return request;
}

// The run keeps to the request it started with, whatever the source field does meanwhile.
void Jobs::runDemux() {
    RunScope scope(*this);
    Panel.setDemuxEnabled(false);
    if (View) View->showStatusPage();
    const runs::DemuxRequest request = demuxRequest(runStop());
    Incomplete.clear();

    runs::DemuxOutcome outcome = runs::demux(runHost(), request);
    Notes = std::move(outcome.Notes);
    Incomplete = std::move(outcome.Incomplete);
    if (outcome.Error) scope.rethrow(outcome.Error);
    Summary = std::move(outcome.Summary);
}

void Jobs::runRebuild() {
    RunScope scope(*this);
    setRebuildEnabled(false);
    // Also after an error: "Rebuild" is available again once the run has left.
    struct EnableAgain {
        Jobs& Run;
        ~EnableAgain() { Run.setRebuildEnabled(true); }
    } enableAgain{*this};
    if (View) View->showStatusPage();
    Incomplete.clear();
    const runs::RebuildRequest request = rebuildRequest(runStop());

    runs::RebuildOutcome outcome = runs::rebuild(runHost(), request);
    Notes = std::move(outcome.Notes);
    Incomplete = std::move(outcome.Incomplete);
    if (outcome.Error) scope.rethrow(outcome.Error);
    Summary = std::move(outcome.Summary);
}

} // namespace korvath
