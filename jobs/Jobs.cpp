#include "Jobs.h"

#include "RunEnding.h"
#include "SlotNames.h"

#include <exception>

namespace korvath {

Jobs::Jobs(MessageLog& log, PassControl& control, const RunOptions& options, const Formatter& format,
           JobsView* view)
    : Panel(view), Log(log), Control(control), Options(options), Format(format), View(view),
      Eng(log, control, Panel, options, format) {}

void Jobs::setSource(std::string path) {
    SourcePath = std::move(path);
    Names = sourceNameParts(SourcePath);
    forgetStreams();
    clearXplPage(); // the disc before's titles would be taken for this source's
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
    Dvd.reset();
    if (View) View->commandsChanged();
}

Jobs::RunScope::RunScope(Jobs& run) : Run(run), Exceptions(std::uncaught_exceptions()) {
    Run.Notes.clear();
}

Jobs::RunScope::~RunScope() {
    if (std::uncaught_exceptions() > Exceptions && !Ended) runs::readyAfterError(Run.Log, Run.Control);
    Run.followCommandRules();
}

void Jobs::RunScope::rethrow(const std::exception_ptr& error) {
    Ended = true;
    std::rethrow_exception(error);
}

// "Read EVO" while there is a source, "Read XPL" while the playlist exists, "Demux" while a box
// is ticked; "Rebuild" follows the detection (rebuildEnabled()).
void Jobs::followCommandRules() {
    setReadEvoEnabled(!SourcePath.empty());
    setReadXplEnabled(fileExists(PlaylistPath));
    Panel.updateDemuxEnabled();
    if (View) View->commandsChanged();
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
