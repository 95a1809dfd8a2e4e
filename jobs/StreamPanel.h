#pragma once
// The 40 stream boxes of the Video, Audio and Subpicture pages as a model: cbVideo0..7,
// cbAudio00..15, cbSub00..15, each enabled or not, ticked or not, with a caption and a hint;
// and the boxes of subpicture slots 16-31 (cbSub16..31), which the window's page has no room
// for: the window never shows or ticks them, korvath-cli does. The panel is the selection the
// engine reads during a pass, and it keeps "Demux" enabled exactly while some box is ticked.

#include "EngineHost.h"
#include "JobsView.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace korvath {

struct StreamBox {
    bool Enabled = false;
    bool Ticked = false;
    std::string Caption;
    std::string Hint; // empty: the box shows its page's hint
};

class StreamPanel final : public StreamSelection {
public:
    // The group table's counts, under the names the panel has always had.
    static constexpr int VideoBoxes = groupInfo(StreamGroup::Video).Boxes;
    static constexpr int AudioBoxes = groupInfo(StreamGroup::Audio).Boxes;
    static constexpr int SubBoxes = groupInfo(StreamGroup::Subpicture).Boxes;
    // Boxes that can get an output: cbVideo0, cbVideo1, and every audio and subpicture box.
    static constexpr int VideoOutputs = groupInfo(StreamGroup::Video).Outputs;

    explicit StreamPanel(JobsView* view = nullptr);

    // The boxes of the window's page.
    static int boxCount(StreamGroup group);
    // Every box of the group: the window's and those of the slots it has no box for.
    static int allBoxCount(StreamGroup group);
    // "cbVideo0", "cbAudio03", "cbSub12".
    static std::string boxName(StreamGroup group, int box);

    const StreamBox& box(StreamGroup group, int box) const;
    std::span<const StreamBox> boxes(StreamGroup group) const;

    void setEnabled(StreamGroup group, int box, bool enabled);
    void setCaption(StreamGroup group, int box, std::string caption);
    void setHint(StreamGroup group, int box, std::string hint);
    // Runs updateDemuxEnabled when the state changes, as a click or a command setting the box does.
    void setTicked(StreamGroup group, int box, bool ticked);

    // Ticks every enabled box the window does not show (subpicture 16-31): the detection run
    // enables a found slot's box there but leaves it unticked, as a window user could not
    // untick it. korvath-cli's demux and the Matroska job take every stream found.
    void tickBoxesTheWindowLacks();
    // Disables every box and gives it its page's reset caption; the ticks stay.
    void resetBoxes();
    // After a click on any box: "Demux" is enabled while any box is ticked.
    void updateDemuxEnabled();

    bool demuxEnabled() const { return DemuxEnabled; }
    void setDemuxEnabled(bool enabled);

    // The engine's view of the boxes: ticked state only, whether enabled or not.
    bool isTicked(StreamGroup group, int slot) const override;

private:
    std::span<StreamBox> mutableBoxes(StreamGroup group);
    StreamBox& mutableBox(StreamGroup group, int box);
    void changed(StreamGroup group, int box);

    JobsView* View;
    // Per group, its boxes; only the first allBoxCount(group) of each are in use.
    std::array<std::array<StreamBox, std::max(MaxGroupBoxes, MaxGroupOutputs)>, StreamGroups.size()> Pages;
    bool DemuxEnabled = false;
};

} // namespace korvath
