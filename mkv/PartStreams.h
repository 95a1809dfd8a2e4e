#pragma once
// What the Matroska job demuxes from one part: every stream its detection run found and every
// box the title's tracks name, each under the title's name for it (else its kind and slot), as
// the panel would hold them after Read EVO, Read XPL and the ticking of the boxes the window
// lacks. The selection the part's demux pass reads.

#include "DemuxRun.h"
#include "EngineHost.h"
#include "EngineState.h"
#include "TitleReader.h"

#include <array>
#include <vector>

namespace korvath::mkv {

class PartStreams final : public StreamSelection {
public:
    PartStreams() = default;
    // tracks: the title's, as read for this part; null without a playlist.
    PartStreams(const EngineState& tables, const std::vector<PlaylistTrack>* tracks);

    // The ticked boxes that get an output, with their captions, in the order of the groups and slots.
    const std::vector<runs::ChosenBox>& boxes() const { return Boxes; }
    // The caption of every box that gets an output (for the run's summary).
    const SlotCaptions& captions() const { return Captions; }
    // Whether any box is ticked, also one that gets no output (a video track beyond slot 1).
    bool any() const { return Any; }

    bool isTicked(StreamGroup group, int slot) const override;

private:
    std::vector<runs::ChosenBox> Boxes;
    SlotCaptions Captions;
    std::array<std::array<bool, MaxGroupOutputs>, StreamGroups.size()> Ticked{};
    bool Any = false;
};

} // namespace korvath::mkv
