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
        rig.State.VideoStreams[1] = std::nullopt; // the ids of the case alone were found
        for (const Bytes& pack : c.Packs) {
            const std::string label = packLabel(pack.data());
            const bool vc1 = label.starts_with("FD");
            const int code = vc1 ? std::stoi(label.substr(3), nullptr, 16) : std::stoi(label, nullptr, 16);
            rig.State.VideoStreams[vc1 ? code - 0x55 : code & 1] =
                StreamKey{vc1 ? CodeSpace::StreamIdExtension : CodeSpace::StreamId, static_cast<std::uint8_t>(code)};
        }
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

// Every stream the detection run found is left out when its box is unticked, whatever its kind;
// ticked, the ids that no row renumbers leave unchanged.
TEST(PackFilter, EveryUntickedStreamIsLeftOutWhateverItsKind) {
    for (const int id : {0xC0, 0xC9, 0xCF, 0x80, 0x87, 0x88, 0xA0, 0xA7, 0xB0, 0xB7, 0x20, 0x2F, 0x60, 0x6F}) {
        SCOPED_TRACE(id);
        const auto code = static_cast<std::uint8_t>(id);
        const bool subpicture = (code & 0xE0) == 0x20 || (code & 0xE0) == 0x60;
        const int slot = subpicture ? code & 0x1F : findStreamCode(CodeSpace::SubStreamId, code)->slotOf(code);
        const Bytes pack = subpicture ? subPack(code) : audioPack(code);
        for (const bool ticked : {false, true}) {
            RebuildRig rig;
            if (subpicture) rig.subSlot(slot, code, ticked);
            else rig.audioSlot(slot, code, ticked);
            const Bytes copy = rig.run(concat({pack, navPack({})}));
            if (!ticked) {
                EXPECT_EQ(packLabels(copy), Labels{"BB"});
            } else if (!rowFor(CodeSpace::SubStreamId, code)) {
                EXPECT_EQ(copy, concat({pack, navPack({.VideoBound = 0, .AudioBound = static_cast<std::uint8_t>(subpicture ? 0 : 1)})}));
            }
        }
    }
    // A subpicture slot without a box (16-31) and MPEG audio in an unticked slot are left out; a
    // stream sharing a ticked slot with an earlier one stays beside it, with its own id.
    RebuildRig rig;
    rig.subSlot(16, 0x30, true);
    rig.audioSlot(0, 0xC0, true);
    for (const auto& [space, code] : {std::pair{CodeSpace::SubStreamId, 0x80}, std::pair{CodeSpace::StreamId, 0xC2}}) {
        StreamRecord record;
        record.Entry = findStreamCode(space, static_cast<std::uint8_t>(code));
        record.Code = static_cast<std::uint8_t>(code);
        record.SharesSlot = code == 0x80;
        rig.State.Streams.push_back(record);
    }
    EXPECT_EQ(packLabels(rig.run(concat({subPack(0x30), audioPack(0x80), mpegAudioPack(0xC2), audioPack(0xC0)}))),
              (Labels{"BD:80", "BD:C0"}));
}

// A stream the detection run did not find has no box: it is kept, renumbered, said in the log,
// and counted in the system headers that follow it.
TEST(PackFilter, StreamsTheDetectionRunDidNotFindAreKeptAndSaid) {
    RebuildRig rig;
    rig.audioSlot(0, 0xC0, false);
    rig.audioSlot(1, 0xC1, true);
    const Bytes copy = rig.run(concat({navPack({}), audioPack(0xC1), audioPack(0xC5), audioPack(0x83), navPack({})}));
    EXPECT_EQ(packLabels(copy), (Labels{"BB", "BD:C0", "BD:C1", "BD:83", "BB"}));
    EXPECT_EQ(copy[23] >> 2, 1) << "first system header: the ticked stream";
    EXPECT_EQ(copy[4 * PackSize + 23] >> 2, 3) << "last one: and the two met since";
    EXPECT_EQ(rig.Log.Lines, (Labels{"Sub-stream 0xC5 (DD+ audio stream 5) was not found by the detection run: kept in the copy as 0xC1.",
                                     "Sub-stream 0x83 (DD audio stream 3) was not found by the detection run: kept in the copy as 0x83."}));
    const std::vector<CopyStream>& met = rig.Numbering.Streams.all();
    ASSERT_EQ(met.size(), 3u);
    EXPECT_EQ(met[0].Id, 0xC1);
    EXPECT_EQ(met[0].NewId, std::optional<std::uint8_t>(0xC0));
    EXPECT_TRUE(met[0].Detected);
    EXPECT_EQ(met[1].Id, 0xC5);
    EXPECT_FALSE(met[1].Detected);
    EXPECT_EQ(met[2].NewId, std::optional<std::uint8_t>(0x83));
}

TEST(PackFilter, IdsInNoSlotAreNeverDroppedAndStillRenumbered) {
    RebuildRig rig; // as after only a playlist read: every table entry -1, every box unticked
    const Bytes copy = rig.run(concat({vc1Pack(0x56), audioPack(0xC4), subPack(0x23), videoPack(0xE3)}));
    EXPECT_EQ(packLabels(copy), (Labels{"FD:55", "BD:C0", "BD:20", "E3"}));
}

TEST(PackFilter, SystemHeaderBoundsCountTheStreamsOfTickedBoxesAndKeepTheOtherBits) {
    RebuildRig rig;
    rig.audioSlot(0, 0xC0, true);
    rig.audioSlot(4, 0xC4, true);
    rig.audioSlot(15, 0xCF, true);
    rig.audioSlot(1, 0xC1, false);
    rig.Boxes.Audio[2] = true; // a box without a stream
    rig.videoSlot(1, 0xE1, true);
    rig.videoSlot(0, 0xE0, false);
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
    // No box is ticked: the bounds count the one stream kept, which the detection run did not find.
    const Bytes nav = navPack({.VideoBound = 0, .AudioBound = 1});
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
    EXPECT_TRUE(filter.leavesOut(CodeSpace::SubStreamId, 0x88));
    EXPECT_FALSE(filter.leavesOut(CodeSpace::SubStreamId, 0x21));
    EXPECT_TRUE(filter.leavesOut(CodeSpace::StreamId, 0xE0));
    EXPECT_FALSE(filter.leavesOut(CodeSpace::StreamId, 0xE1));
    EXPECT_EQ(rig.Numbering.NewId[0x21], 0x20);
    EXPECT_EQ(rig.Numbering.NewId[0xE1], 0xE0);
    EXPECT_EQ(rig.Numbering.NewId[0x88], 0xFF);
}

} // namespace
} // namespace korvath::test
