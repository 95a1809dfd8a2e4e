// Which packs the rebuild keeps, the ids they leave with and the system header bounds.
#include "PackFilter.h"
#include "RebuildRig.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

using Labels = std::vector<std::string>;

TEST(PackFilter, UntickedDolbyStreamLeavesAndTheTickedOneTakesItsId) {
    RebuildRig rig;
    rig.audioSlot(0, 0xC0, false);
    rig.audioSlot(1, 0xC1, true);
    const Bytes copy = rig.run(concat({audioPack(0xC0, 0x10), audioPack(0xC1, 0x60), audioPack(0xC0, 0x10), audioPack(0xC1, 0x62)}));
    EXPECT_EQ(packLabels(copy), (Labels{"BD:C0", "BD:C0"}));
    // Apart from the id byte, the packs of 0xC1 are copied as they are.
    Bytes expected = concat({audioPack(0xC1, 0x60), audioPack(0xC1, 0x62)});
    expected[23 + expected[22]] = 0xC0;
    expected[PackSize + 23 + expected[PackSize + 22]] = 0xC0;
    EXPECT_EQ(copy, expected);
    EXPECT_EQ(rig.Numbering.NewId[0xC1], 0xC0);
    EXPECT_EQ(rig.Numbering.NewId[0xC0], 0xFF) << "a dropped stream gets no id";
    EXPECT_EQ(rig.Numbering.AudioKept, 1);
}

TEST(PackFilter, VideoRenumbering) {
    struct Case {
        const char* Name;
        std::vector<Bytes> Packs;
        Labels Expected;
    };
    const Case cases[] = {
        {"VC-1 alone keeps 0x55", {vc1Pack(0x55), vc1Pack(0x55)}, {"FD:55", "FD:55"}},
        {"VC-1 in slot 1 becomes 0x55", {vc1Pack(0x56)}, {"FD:55"}},
        {"MPEG-2 0xE1 first takes 0xE0, VC-1 then 0x56", {videoPack(0xE1), vc1Pack(0x55), videoPack(0xE1)}, {"E0", "FD:56", "E0"}},
        {"H.264 0xE3 becomes 0xE2", {videoPack(0xE3)}, {"E2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RebuildRig rig;
        rig.videoSlot(0, 0x55, true);
        rig.videoSlot(1, 0xE1, true);
        EXPECT_EQ(packLabels(rig.run(concat(c.Packs))), c.Expected);
        EXPECT_EQ(rig.Log.Lines, Labels{});
    }
}

TEST(PackFilter, AudioCountRunsOverAllAudioKinds) {
    RebuildRig rig; // no slot holds an id: nothing is dropped, everything renumbered
    const Bytes copy = rig.run(concat({audioPack(0xC3), audioPack(0x8A), audioPack(0xC5), mpegAudioPack(0xD6), audioPack(0xC3)}));
    EXPECT_EQ(packLabels(copy), (Labels{"BD:C0", "BD:89", "BD:C2", "D3", "BD:C0"}));
    EXPECT_EQ(rig.Numbering.AudioKept, 4);
}

TEST(PackFilter, IdsOutsideTheThreeRangesAreCopiedUnchangedWhateverTheirBox) {
    for (const int id : {0xC9, 0xCF, 0x80, 0x87, 0xA0, 0xA7, 0xB0, 0xB7, 0x30, 0x3F, 0x60, 0x00}) {
        SCOPED_TRACE(id);
        RebuildRig rig;
        const auto code = static_cast<std::uint8_t>(id);
        const bool subpicture = (code & 0xE0) == 0x20 || (code & 0xE0) == 0x60;
        if (subpicture) rig.subSlot(code & 0x1F, code, false);
        else rig.audioSlot(code & 0x07, code, false);
        const Bytes pack = subpicture ? subPack(code) : audioPack(code);
        EXPECT_EQ(rig.run(pack), pack);
    }
}

TEST(PackFilter, IdsInNoSlotAreNeverDroppedAndStillRenumbered) {
    RebuildRig rig; // as after only a playlist read: every table entry -1, every box unticked
    const Bytes copy = rig.run(concat({vc1Pack(0x56), audioPack(0xC4), subPack(0x23), videoPack(0xE3)}));
    EXPECT_EQ(packLabels(copy), (Labels{"FD:55", "BD:C0", "BD:20", "E3"}));
}

TEST(PackFilter, SystemHeaderBoundsCountTickedBoxesAndKeepTheOtherBits) {
    RebuildRig rig;
    rig.Boxes.Audio[0] = rig.Boxes.Audio[4] = rig.Boxes.Audio[15] = true;
    rig.Boxes.Video[1] = true;
    rig.Boxes.Sub.fill(true); // subpicture boxes do not count
    for (const bool bits : {false, true}) {
        SCOPED_TRACE(bits);
        const SystemHeader header{.VideoBound = 2, .AudioBound = 8, .Fixed = bits, .Csps = bits, .AudioLock = !bits, .VideoLock = bits};
        const Bytes source = navPack(header);
        const Bytes copy = rig.run(source);
        ASSERT_EQ(copy.size(), PackSize);
        EXPECT_EQ(copy[23] >> 2, 3) << "audio_bound";
        EXPECT_EQ(copy[24] & 0x1F, 1) << "video_bound";
        EXPECT_EQ(copy[23] & 0x03, source[23] & 0x03) << "fixed_flag, CSPS_flag";
        EXPECT_EQ(copy[24] & 0xE0, source[24] & 0xE0) << "lock flags, marker";
        Bytes rest = copy;
        rest[23] = source[23];
        rest[24] = source[24];
        EXPECT_EQ(rest, source);
    }
}

TEST(PackFilter, ShortLastBlock) {
    RebuildRig rig;
    const Bytes full = audioPack(0xC0);
    const Bytes withStart(full.begin(), full.begin() + 700);
    Bytes withoutStart(900, 0x00);
    withoutStart[2] = 0x01;
    withoutStart[3] = 0xBB; // not a pack
    EXPECT_EQ(rig.run(concat({full, withStart})), concat({full, withStart}));
    EXPECT_EQ(rig.run(concat({full, withoutStart})), full);
}

TEST(PackFilter, BlocksWithoutPackStartCodeAreNotWritten) {
    RebuildRig rig;
    Bytes garbage(PackSize, 0x55);
    Bytes padding(PackSize, 0xFF);
    const Bytes nav = navPack({.VideoBound = 0, .AudioBound = 0}); // no box is ticked
    EXPECT_EQ(rig.run(concat({garbage, audioPack(0xC0), padding, nav})), concat({audioPack(0xC0), nav}));
}

// Packs that do not follow the usual layout: pack stuffing moves the first packet, and the
// filter finds it there; a pack whose first packet is not where its header says is copied
// unchanged, and the log says how many there were.
TEST(PackFilter, PacksOffTheUsualLayout) {
    RebuildRig rig;
    rig.audioSlot(0, 0xC0, false);
    rig.audioSlot(1, 0xC1, true);

    PsBuilder stuffed;
    stuffed.packHeader({.Stuffing = 3}).privateAudio(0xC1, Bytes(200, 0x42), Pts{0x1000}).fillPack();
    PsBuilder stuffedDropped;
    stuffedDropped.packHeader({.Stuffing = 5}).privateAudio(0xC0, Bytes(200, 0x42), Pts{0x1000}).fillPack();
    Bytes moved = audioPack(0xC0);
    moved[13] |= 0x02; // declares stuffing that is not there
    Bytes mpeg1 = audioPack(0xC0);
    mpeg1[4] = 0x21; // an MPEG-1 pack header

    const Bytes copy = rig.run(concat({stuffed.bytes(), stuffedDropped.bytes(), moved, mpeg1}));
    Bytes expected = stuffed.bytes();
    expected[14 + 3 + 9 + expected[14 + 3 + 8]] = 0xC0;
    EXPECT_EQ(copy, concat({expected, moved, mpeg1}));
    EXPECT_EQ(rig.Log.Lines, Labels{"2 packs of FEATURE_1.EVO do not have their first packet where their pack header puts it: copied unchanged."});
}

// The drop routines by themselves: the first slot holding the id decides.
TEST(PackFilter, DropRoutines) {
    RebuildRig rig;
    rig.audioSlot(2, 0x88, false);
    rig.audioSlot(3, 0x88, true); // never reached: slot 2 decides
    rig.subSlot(0, 0x21, true);
    rig.videoSlot(0, 0xE0, false);
    PackFilter filter(rig.State, rig.Boxes, rig.Numbering, rig.Log);
    EXPECT_TRUE(filter.AudioDrop(0x88));
    EXPECT_FALSE(filter.SubDrop(0x21));
    EXPECT_TRUE(filter.VideoDrop(0xE0));
    EXPECT_FALSE(filter.VideoDrop(0xE1));
    EXPECT_EQ(rig.Numbering.NewId[0x21], 0x20);
    EXPECT_EQ(rig.Numbering.NewId[0xE1], 0xE0);
    EXPECT_EQ(rig.Numbering.NewId[0x88], 0xFF);
    EXPECT_TRUE(InRange(0x20, 0x20, 0x2F));
    EXPECT_TRUE(InRange(0x2F, 0x20, 0x2F));
    EXPECT_FALSE(InRange(0x30, 0x20, 0x2F));
}

} // namespace
} // namespace korvath::test
