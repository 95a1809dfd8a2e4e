// The stream panel on its own: slot names, the reset and the "Demux" rule.
#include "SlotNames.h"
#include "StreamPanel.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

// Walks each range with both ends included, so a boundary that moves by one, such as 0xE1 to 0xE2
// between MPEG-2 and H.264, fails on the exact code.
TEST(SlotNames, EveryCodeRangeNamesItsBox) {
    struct Case {
        CodeSpace Space;
        // Wider than the byte that slotName takes, so a failure message prints the code as a
        // number and not as a character.
        std::int32_t First, Last;
        const char* Expected;
    };
    const Case cases[] = {
        {CodeSpace::StreamIdExtension, 0x55, 0x56, "VC-1.stream"}, {CodeSpace::StreamId, 0xE0, 0xE1, "MPEG-2.stream"},
        {CodeSpace::StreamId, 0xE2, 0xE3, "H.264.stream"},          {CodeSpace::SubStreamId, 0x80, 0x87, "DD.stream"},
        {CodeSpace::SubStreamId, 0x88, 0x8F, "DTSHD.stream"},       {CodeSpace::SubStreamId, 0xA0, 0xA7, "LPCM.stream"},
        {CodeSpace::SubStreamId, 0xB0, 0xB7, "MLP.stream"},         {CodeSpace::SubStreamId, 0xC0, 0xCF, "DD+.stream"},
        {CodeSpace::SubStreamId, 0x20, 0x2F, "Subpicture"},         {CodeSpace::SubStreamId, 0x60, 0x6F, "Ext.Subpicture"},
    };
    for (const Case& c : cases)
        for (std::int32_t code = c.First; code <= c.Last; ++code)
            EXPECT_EQ(slotName({c.Space, static_cast<std::uint8_t>(code)}), c.Expected) << code;
    // Sub-stream 0xC0 is Dolby Digital Plus, not the MPEG audio of stream id 0xC0.
    EXPECT_EQ(slotName({CodeSpace::SubStreamId, 0xC0}), "DD+.stream");
    // A code outside the ranges gives an empty name, not an error.
    EXPECT_EQ(slotName({CodeSpace::SubStreamId, 0x10}), "");
}

// The suffix brings its own dot: "DD+.stream" followed by the suffix for audio box 3 reads
// "DD+.stream.03".
TEST(SlotNames, SuffixHasOneDigitForVideoAndTwoOtherwise) {
    EXPECT_EQ(slotSuffix(StreamGroup::Video, 1), ".1");
    EXPECT_EQ(slotSuffix(StreamGroup::Audio, 3), ".03");
    EXPECT_EQ(slotSuffix(StreamGroup::Subpicture, 12), ".12");
}

// Follows one panel through ticking, a reset and unticking; each step builds on the state left by
// the one before, so the order matters.
TEST(StreamPanel, ResetKeepsTicksAndDemuxFollowsAnyTickedBox) {
    StreamPanel panel;
    // An untouched panel has a different caption from a reset one, which says "No audio stream".
    EXPECT_EQ(panel.box(StreamGroup::Audio, 4).Caption, "Audio stream");
    EXPECT_FALSE(panel.demuxEnabled());

    panel.setEnabled(StreamGroup::Audio, 8, true);
    panel.setTicked(StreamGroup::Audio, 8, true);
    // This box is ticked without being enabled, and later keeps Demux on by itself.
    panel.setTicked(StreamGroup::Subpicture, 15, true);
    EXPECT_TRUE(panel.demuxEnabled());

    // A reset clears the enabled flags and replaces the captions, but touches neither the ticks
    // nor Demux.
    panel.resetBoxes();
    for (StreamGroup group : {StreamGroup::Video, StreamGroup::Audio, StreamGroup::Subpicture})
        for (int box = 0; box < StreamPanel::boxCount(group); ++box) EXPECT_FALSE(panel.box(group, box).Enabled);
    EXPECT_EQ(panel.box(StreamGroup::Video, 7).Caption, "No video stream");
    EXPECT_EQ(panel.box(StreamGroup::Audio, 8).Caption, "No audio stream");
    EXPECT_EQ(panel.box(StreamGroup::Subpicture, 0).Caption, "No subpicture");
    EXPECT_TRUE(panel.box(StreamGroup::Audio, 8).Ticked);
    EXPECT_TRUE(panel.demuxEnabled()) << "a reset leaves Demux as it was";

    // Subpicture box 15 is still ticked, so Demux must stay on until that one is cleared too.
    panel.setTicked(StreamGroup::Audio, 8, false);
    EXPECT_TRUE(panel.demuxEnabled());
    panel.setTicked(StreamGroup::Subpicture, 15, false);
    EXPECT_FALSE(panel.demuxEnabled()) << "unticking the last ticked box";
    // The reset disabled this box and nothing has enabled it since, so the tick alone must turn
    // Demux on.
    panel.setTicked(StreamGroup::Video, 7, true);
    EXPECT_TRUE(panel.demuxEnabled()) << "any of the 40 boxes counts, enabled or not";
    EXPECT_FALSE(panel.isTicked(StreamGroup::Audio, 8));
    EXPECT_TRUE(panel.isTicked(StreamGroup::Video, 7));
}

// Demux is recalculated only when a tick really changes. Box 0 is already ticked when Demux is
// forced off, so ticking it again leaves Demux off, while ticking box 1 is a change and turns it
// back on.
TEST(StreamPanel, SettingTheSameStateRunsNoClickHandler) {
    StreamPanel panel;
    panel.setTicked(StreamGroup::Audio, 0, true);
    panel.setDemuxEnabled(false); // as the demux run does at its start
    panel.setTicked(StreamGroup::Audio, 0, true);
    EXPECT_FALSE(panel.demuxEnabled());
    panel.setTicked(StreamGroup::Audio, 1, true);
    EXPECT_TRUE(panel.demuxEnabled());
}

} // namespace
} // namespace korvath
