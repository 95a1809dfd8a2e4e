#include "Jobs.h"

#include "OutputFolder.h"
#include "SlotNames.h"

#include <algorithm>
#include <exception>

namespace korvath {

namespace {

constexpr double FramesPerSecond = 23.976;
constexpr double SecondsPerDay = 86400.0;

} // namespace

Jobs::Jobs(MessageLog& log, PassControl& control, const RunOptions& options, const Formatter& format,
           JobsView* view)
    : Panel(view), Log(log), Control(control), Options(options), Format(format), View(view),
      Eng(log, control, Panel, options, format) {}

void Jobs::setSource(std::string path) {
    SourcePath = std::move(path);
    Names = sourceNameParts(SourcePath);
    forgetStreams();
    setReadEvoEnabled(!SourcePath.empty());
}

// The boxes of another source would name and pick this one's streams wrongly (its AC-3 in a file
// named DD+), and its tables would steer a rebuild. Also for the same path again: a drive may
// hold another disc by now.
void Jobs::forgetStreams() {
    Panel.resetBoxes();
    Eng.forgetSlots();
    Choice.clear();
    for (const StreamGroupInfo& group : StreamGroups) {
        for (int box = 0; box < StreamPanel::allBoxCount(group.Group); ++box) {
            Panel.setTicked(group.Group, box, false);
            if (!Panel.box(group.Group, box).Hint.empty()) Panel.setHint(group.Group, box, {});
        }
    }
    Detection.reset();
    DetectionSource.clear();
    if (View) View->commandsChanged();
}

Jobs::RunScope::RunScope(Jobs& run) : Run(run), Exceptions(std::uncaught_exceptions()) {
    Run.Notes.clear();
}

Jobs::RunScope::~RunScope() {
    if (std::uncaught_exceptions() > Exceptions) {
        for (std::string& note : incompleteOutputNotes(Run.Incomplete)) Run.Notes.push_back(std::move(note));
        Run.Control.setCancelEnabled(false); // a pass left by an error did not reach its end
        Run.Log.showState(PassState::Ready);
        Run.Log.clearProgress();
    }
    Run.followCommandRules();
}

// "Read EVO" while there is a source, "Read XPL" while the playlist exists, "Demux" while a box
// is ticked; "Rebuild" follows the detection (rebuildEnabled()).
void Jobs::followCommandRules() {
    setReadEvoEnabled(!SourcePath.empty());
    setReadXplEnabled(fileExists(PlaylistPath));
    Panel.updateDemuxEnabled();
    if (View) View->commandsChanged();
}

void Jobs::makeOutputFolder() {
    const std::string folder = Options.outputFolder();
    if (korvath::makeOutputFolder(folder)) Notes.push_back(createdFolderNote(folder));
}

void Jobs::setReadEvoEnabled(bool enabled) {
    if (ReadEvoEnabled == enabled) return;
    ReadEvoEnabled = enabled;
    if (View) View->commandsChanged();
}

void Jobs::setRebuildEnabled(bool enabled) {
    if (RebuildEnabled == enabled) return;
    RebuildEnabled = enabled;
    if (View) View->commandsChanged();
}

void Jobs::logFileSize(std::uint64_t bytes) {
    Log.log("File size: " + std::to_string(bytes / 1048576) + " Mbytes.");
}

// Frames become a duration at 23.976 frames per second, whatever the stream's own rate. The
// passes of a run count together, and not at all when one of them was cut short.
void Jobs::reportFrames(const std::vector<PassOutcome>& passes) {
    const bool counted = std::none_of(passes.begin(), passes.end(), [](const PassOutcome& pass) { return pass.cutShort(); });
    for (int slot = 0; slot < 2; ++slot) {
        std::int32_t frames = 0;
        for (const PassOutcome& pass : passes) frames += counted ? pass.FrameCount[slot] : 0;
        if (frames <= 0) continue;
        const double days = frames / FramesPerSecond / SecondsPerDay;
        Log.log(std::to_string(frames) + " frames (" + Format.duration(days) + " s) count in video stream " +
                std::to_string(slot) + ".");
    }
}

// The normal end of a run that set the summary.
void Jobs::logDone() {
    Log.log("Done.");
    Log.showState(PassState::Ready);
    Log.clearProgress();
    for (std::string& note : outcomeNotes(Summary)) Notes.push_back(std::move(note));
}

void Jobs::finishRun(const std::vector<PassOutcome>& passes) {
    logDone();
    reportFrames(passes);
}

// The boxes of video slots 0 and 1, audio slots 0 to 15 and subpicture slots 0 to 31 follow
// the tables of the pass: an occupied slot's box is enabled, ticked and named after its code.
// A box the window does not show (subpicture 16-31) is left unticked: a user of the window
// could not untick it, so only korvath-cli ticks it.
void Jobs::showFoundStreams() {
    for (const StreamGroupInfo& group : StreamGroups) {
        const SlotOwner* table = Eng.state().slotTable(group.Group);
        for (int slot = 0; slot < group.Outputs; ++slot) {
            const SlotOwner& owner = table[slot];
            Panel.setEnabled(group.Group, slot, owner.has_value());
            Panel.setTicked(group.Group, slot, owner.has_value() && slot < StreamPanel::boxCount(group.Group));
            if (owner) Panel.setCaption(group.Group, slot, slotName(*owner) + slotSuffix(group.Group, slot));
            // A slot that more than one stream shares names them all in its hint.
            if (std::string hint = sharedSlotHint(Eng.state().Streams, group.Group, slot); !hint.empty())
                Panel.setHint(group.Group, slot, std::move(hint));
        }
    }
}

// Read afresh at each use: the option and the second file may change between the two tests.
bool Jobs::continuesIntoSecondPart(const std::string& sourcePath) const {
    return Options.continueSecondEvo() && namesFirstOfPair(fileNamePart(sourcePath)) &&
           fileExists(secondPartPath(sourcePath));
}

} // namespace korvath
