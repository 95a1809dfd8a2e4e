// The rebuild pass around the filter: progress and message processing every 4 MiB, Cancel,
// the boxes read anew at every pack, a split feature numbered on, errors, large reads.
#include "FileError.h"
#include "RebuildRig.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

using Labels = std::vector<std::string>;
constexpr std::uint64_t MiB = 1048576;

MemorySource repeatedPacks(std::uint64_t size, const std::vector<Bytes>& packs) {
    return MemorySource({}, size, MemorySource::repeating(concat(packs)), "/discs/HVDVD_TS/FEATURE_1.EVO");
}

TEST(RebuildPass, ProgressEvery4MiBThenMessagesAndCancelAfterThePackInHand) {
    RebuildRig rig;
    rig.Control.Step = 1.0 / 86400; // each clock reading one second later
    MemorySource source = repeatedPacks(10 * MiB + 4096, {audioPack(0xC0), navPack({})});
    MemorySink copy;
    EXPECT_EQ(rebuildCopy(rig.Host, source, copy, rig.Numbering), PassEnd::Completed);

    const std::vector<std::pair<std::string, int>> status = {
        {"Rebuilding FEATURE_1.EVO 4/10 Mbytes, Remaining time: 0:00:01", 1},
        {"Rebuilding FEATURE_1.EVO 8/10 Mbytes, Remaining time: 0:00:00", 1},
    };
    EXPECT_EQ(rig.Log.Status, status);
    EXPECT_EQ(rig.Control.Pumps, 2);
    EXPECT_EQ(rig.Control.CancelStates, (std::vector<bool>{true, false}));
    EXPECT_TRUE(rig.Control.passWrites()) << "Cancel asks before it stops a rebuild";
    EXPECT_EQ(copy.Data.size(), 10 * MiB + 4096);
    EXPECT_LE(source.reads(), 12) << "read in large pieces";

    RebuildRig cancelled;
    std::stop_source stop;
    cancelled.Host.Stop = stop.get_token();
    cancelled.Control.OnPump = [&stop] { stop.request_stop(); };
    MemorySource again = repeatedPacks(10 * MiB, {audioPack(0xC0), navPack({})});
    MemorySink part;
    EXPECT_EQ(rebuildCopy(cancelled.Host, again, part, cancelled.Numbering), PassEnd::Stopped);
    EXPECT_EQ(part.Data.size(), 4 * MiB);
    EXPECT_EQ(cancelled.Control.Pumps, 1);
    EXPECT_EQ(cancelled.Control.CancelStates, (std::vector<bool>{true, false}));
}

// The boxes are read at every pack: a stream unticked when first met gets no id; ticked
// while messages are processed, it is kept from the next pack with the next free number.
TEST(RebuildPass, BoxTickedDuringThePassTakesEffectAtTheNextPack) {
    RebuildRig rig;
    rig.audioSlot(0, 0xC0, true);
    rig.audioSlot(1, 0xC1, false);
    rig.Control.OnPump = [&rig] { rig.Boxes.Audio[1] = true; };
    const Bytes pair = concat({audioPack(0xC1), audioPack(0xC0)});
    const Bytes copy = rig.run(MemorySource::repeating(pair), 4 * MiB + 2 * PackSize);
    const Labels labels = packLabels(copy);
    ASSERT_EQ(labels.size(), 1024u + 2u);
    EXPECT_EQ(labels.front(), "BD:C0");
    EXPECT_EQ(labels[1023], "BD:C0");
    EXPECT_EQ(labels[1024], "BD:C1") << "0xC1, first kept now, takes the next number";
    EXPECT_EQ(labels[1025], "BD:C0");
}

TEST(RebuildPass, SplitFeatureIsNumberedOnInTheSecondFile) {
    RebuildRig rig;
    const Bytes first = rig.run(concat({audioPack(0xC3), vc1Pack(0x56)}));
    const Bytes second = rig.run(concat({audioPack(0x8B), audioPack(0xC3), audioPack(0xC4), vc1Pack(0x56)}),
                                 "/discs/HVDVD_TS/FEATURE_2.EVO");
    EXPECT_EQ(packLabels(first), (Labels{"BD:C0", "FD:55"}));
    EXPECT_EQ(packLabels(second), (Labels{"BD:89", "BD:C0", "BD:C2", "FD:55"}));
}

// An empty source: nothing is read or written, and no progress line needs an estimate made
// at position 0.
TEST(RebuildPass, EmptySource) {
    RebuildRig rig;
    EXPECT_EQ(rig.run({}), Bytes{});
    EXPECT_TRUE(rig.Log.Status.empty());
    EXPECT_EQ(rig.Control.Pumps, 0);
    EXPECT_EQ(rig.Control.CancelStates, (std::vector<bool>{true, false}));
}

// A failed write or read ends the pass with its error; what reached the copy before stays.
TEST(RebuildPass, ErrorsEndThePass) {
    {
        RebuildRig rig;
        MemorySource source(concat({audioPack(0xC0), audioPack(0xC0), audioPack(0xC0)}));
        MemorySink copy("/out/FEATURE_1.rebuilt.EVO");
        copy.failAfter(PackSize + 100);
        EXPECT_THROW(rebuildCopy(rig.Host, source, copy, rig.Numbering), FileError);
        const Bytes pack = audioPack(0xC0);
        EXPECT_EQ(copy.Data, concat({pack, Bytes(pack.begin(), pack.begin() + 100)}));
    }
    {
        RebuildRig rig;
        MemorySource source = repeatedPacks(3 * MiB, {audioPack(0xC0)});
        source.failReadAt(2 * MiB + 5);
        MemorySink copy;
        EXPECT_THROW(rebuildCopy(rig.Host, source, copy, rig.Numbering), FileError);
        EXPECT_EQ(copy.Data.size(), 2 * MiB) << "the packs read before the error are written";
    }
}

} // namespace
} // namespace korvath::test
