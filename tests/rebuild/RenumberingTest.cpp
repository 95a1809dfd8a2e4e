// Two streams never leave the rebuild with the same id, and the log says what became of a
// stream that could not keep its usual new id.
#include "RebuildRig.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

using Labels = std::vector<std::string>;

std::vector<Bytes> audioPacks(std::initializer_list<int> ids) {
    std::vector<Bytes> packs;
    for (int id : ids) packs.push_back(audioPack(static_cast<std::uint8_t>(id)));
    return packs;
}

// A DTS-HD stream met first puts the Dolby Digital Plus count at 1, so the ninth of them would
// take 0xC9, the id of a stream the filter copies unchanged. The lowest free id, 0xC0, is taken
// instead.
TEST(Renumbering, RenumberedStreamSkipsAnIdCopiedUnchanged) {
    const std::vector<Bytes> packs = audioPacks({0x88, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9});
    const Labels renumbered = {"BD:88", "BD:C1", "BD:C2", "BD:C3", "BD:C4", "BD:C5", "BD:C6", "BD:C7", "BD:C8"};

    { // Detected: 0xC9 is in slot 9, so its id is kept for it from the start.
        RebuildRig rig;
        rig.audioSlot(9, 0xC9, true);
        reserveUnchangedIds(rig.State, rig.Numbering);
        Labels expected = renumbered;
        expected.insert(expected.end(), {"BD:C0", "BD:C9"});
        EXPECT_EQ(packLabels(rig.run(concat(packs))), expected);
        EXPECT_EQ(rig.renumberingNotes(), Labels{"Sub-stream 0xC8 becomes 0xC0 in the copy: 0xC9 is not free for it."});
    }
    { // Not detected (past the fast check): 0xC9 is met when its id is taken, and moves.
        RebuildRig rig;
        Labels expected = renumbered;
        expected.insert(expected.end(), {"BD:C9", "BD:C0"});
        EXPECT_EQ(packLabels(rig.run(concat(packs))), expected);
        EXPECT_EQ(rig.renumberingNotes(), Labels{"Sub-stream 0xC9 becomes 0xC0 in the copy: 0xC9 is not free for it."});
    }
}

TEST(Renumbering, CountsBeyondTheWidthOfAnIdRange) {
    struct Case {
        const char* Name;
        std::vector<Bytes> Packs;
        Labels Expected;
        Labels Log;
    };
    const Case cases[] = {
        {"eight DTS-HD, then Dolby Digital Plus: 0xC0 OR 16 is 0xD0",
         audioPacks({0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8}),
         {"BD:88", "BD:89", "BD:8A", "BD:8B", "BD:8C", "BD:8D", "BD:8E", "BD:8F", "BD:C8", "BD:C9", "BD:CA", "BD:CB",
          "BD:CC", "BD:CD", "BD:CE", "BD:CF", "BD:C0"},
         {"Sub-stream 0xC8 becomes 0xC0 in the copy: 0xD0 is not free for it."}},
        {"nine Dolby Digital Plus, then eight DTS-HD: 0x88 OR 16 is 0x98",
         audioPacks({0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F}),
         {"BD:C0", "BD:C1", "BD:C2", "BD:C3", "BD:C4", "BD:C5", "BD:C6", "BD:C7", "BD:C8", "BD:89", "BD:8A", "BD:8B",
          "BD:8C", "BD:8D", "BD:8E", "BD:8F", "BD:88"},
         {"Sub-stream 0x8F becomes 0x88 in the copy: 0x98 is not free for it."}},
        {"three video streams: MPEG-2 would take 0xE2, an H.264 id",
         {vc1Pack(0x55), vc1Pack(0x56), videoPack(0xE1), videoPack(0xE2)},
         {"FD:55", "FD:56", "E0", "E3"},
         {"Stream 0xE1 becomes 0xE0 in the copy: 0xE2 is not free for it."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RebuildRig rig;
        EXPECT_EQ(packLabels(rig.run(concat(c.Packs))), c.Expected);
        EXPECT_EQ(rig.renumberingNotes(), c.Log);
    }
}

// The three kinds share NewId: a stream id 0xC2 (MPEG audio) and a sub-stream id 0xC2 (Dolby
// Digital Plus) get one new id, each in its own kind of id.
TEST(Renumbering, OneTableForTheThreeKindsOfId) {
    RebuildRig rig;
    const Bytes copy = rig.run(concat({mpegAudioPack(0xC2), audioPack(0xC5), audioPack(0xC2), mpegAudioPack(0xC5)}));
    EXPECT_EQ(packLabels(copy), (Labels{"C0", "BD:C1", "BD:C0", "C1"}));
    EXPECT_EQ(rig.Numbering.AudioKept, 2);
}

} // namespace
} // namespace korvath::test
