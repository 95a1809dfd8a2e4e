// The detection run ("Read EVO").
#include "DetectRun.h"

#include "RunEnding.h"
#include "SlotNames.h"

namespace korvath::runs {

// Reads the slot tables as the engine holds them at the call, so call it before another pass
// changes them. A slot without an owner gets no caption.
SlotCaptions foundSlotCaptions(const EngineState& state) {
    SlotCaptions captions;
    for (const StreamGroupInfo& group : StreamGroups) {
        const SlotOwner* table = state.slotTable(group.Group);
        for (int slot = 0; slot < group.Outputs; ++slot)
            if (const SlotOwner& owner = table[slot]) captions.set(group.Group, slot, slotName(*owner) + slotSuffix(group.Group, slot));
    }
    return captions;
}

DetectOutcome detect(const RunHost& host, const DetectRequest& request) {
    DetectOutcome outcome;
    try {
        const SourceRange range = passRanges(request.Source).front();
        host.Log.log("Opening file " + fileNamePart(range.Path));
        host.Log.showState(PassState::Opening);
        // Declared outside the block because the summary needs it after the source is closed.
        std::uint64_t size = 0;
        {
            SourceFile source(range); // released at the end of the block, also by an error
            host.Log.showState(PassState::Reading);
            size = source.size();
            logFileSize(host, size);
            // The empty output set means the pass only reads.
            outcome.Pass = host.Eng.demux(PassMode::Read, source, {}, request.Stop);
        }
        // A pass ended by Cancel isn't an error: its end is passed on and it's still summarised.
        outcome.End = outcome.Pass->End;
        outcome.Summary = summariseDetection(range.Path, size, *outcome.Pass, foundSlotCaptions(host.Eng.state()), outcome.End);
        logDone(host, outcome.Summary, outcome.Notes);
        reportFrames(host, {*outcome.Pass});
    } catch (...) {
        // A throw after the pass, say while summarising, finds this already filled.
        outcome.Pass.reset();
        outcome.End = PassEnd::Failed;
        // The list is empty because this run creates no outputs.
        outcome.Error = endFailedRun(host, {}, outcome.Notes);
    }
    return outcome;
}

} // namespace korvath::runs
