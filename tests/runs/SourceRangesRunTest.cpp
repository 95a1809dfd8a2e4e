// A run's source as byte ranges of files: ranges that continue each other are one pass, as the
// whole file would be; a range in another file continues the run as the second file of a split
// feature does, and a range reads its own bytes only, wherever it lies in its file.
#include "DemuxRun.h"
#include "DetectRun.h"
#include "FileBytes.h"
#include "RunOptions.h"
#include "SplitFeature.h"
#include "TempFolder.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace korvath {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

struct RangeRig {
    test::RecordingLog Log;
    test::CountingControl Control;
    test::TickedBoxes Boxes;
    DefaultRunOptions Options;
    Formatter Format;
    Engine Eng{Log, Control, Boxes, Options, Format};
    runs::RunHost Host{Log, Control, Format, Eng};

    RangeRig() {
        Boxes.tickAll();
        Options.FastCheck = false;
    }

    // Read EVO of the first pass of source, then a demux of every slot it found into out: the
    // bytes of each output by its slot.
    std::map<std::pair<StreamGroup, int>, Bytes> demux(const SourceRanges& source, const fs::path& out) {
        const runs::DetectOutcome detected = runs::detect(Host, {source, {}});
        EXPECT_EQ(detected.End, PassEnd::Completed);
        runs::DemuxRequest request;
        request.Source = source;
        request.Captions = runs::foundSlotCaptions(Eng.state());
        for (const StreamGroupInfo& group : StreamGroups)
            for (int slot = 0; slot < group.Outputs; ++slot)
                if (const std::string& caption = request.Captions.of(group.Group, slot); !caption.empty())
                    request.Boxes.push_back({group.Group, slot, caption});
        request.Detection = &*detected.Pass;
        request.OutputFolder = out.string();
        request.OutputBase = (out / "part").string();
        for (const StreamGroupInfo& group : StreamGroups)
            request.Extensions[static_cast<std::size_t>(group.Group)] = group.DefaultExtension;
        Outcome = runs::demux(Host, request);
        EXPECT_EQ(Outcome.End, PassEnd::Completed);
        std::map<std::pair<StreamGroup, int>, Bytes> outputs;
        for (const StreamSummary& stream : Outcome.Summary.Streams)
            if (stream.Output) outputs[{stream.Record.Entry->Group, stream.Record.Slot}] = test::readFile(*stream.Output);
        return outputs;
    }
    bool logged(const std::string& line) const { return std::count(Log.Lines.begin(), Log.Lines.end(), line) > 0; }
    bool loggedStarting(const std::string& start) const {
        return std::any_of(Log.Lines.begin(), Log.Lines.end(), [&](const std::string& line) { return line.starts_with(start); });
    }

    runs::DemuxOutcome Outcome;
};

Bytes filler(std::size_t n) { return Bytes(n, 0xFF); } // no start code in it

Bytes concat(const Bytes& a, const Bytes& b) {
    Bytes joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

TEST(SourceRangesRun, RangesInOtherFilesContinueTheRunAsTheSecondFileOfASplitFeatureDoes) {
    test::TempFolder folder;
    test::writeSplitFeature(folder.path());
    const Bytes first = test::readFile(folder.file("FEATURE_1.EVO"));
    const Bytes second = test::readFile(folder.file("FEATURE_2.EVO"));
    RangeRig split;
    const auto expected = split.demux({SourceRange::wholeFile(folder.file("FEATURE_1.EVO").string()),
                                       SourceRange::wholeFile(folder.file("FEATURE_2.EVO").string())},
                                      folder.file("split"));
    ASSERT_FALSE(expected.empty());
    ASSERT_TRUE(split.logged("Continue on FEATURE_2.EVO"));

    // The same bytes inside larger files: each range read from its first byte to its last.
    test::writeFile(folder.file("A.VOB"), concat(concat(filler(3000), first), filler(5000)));
    test::writeFile(folder.file("B.VOB"), concat(filler(7000), concat(second, filler(100))));
    RangeRig ranges;
    const auto got = ranges.demux({{folder.file("A.VOB").string(), 3000, first.size()},
                                   {folder.file("B.VOB").string(), 7000, second.size()}},
                                  folder.file("ranges"));
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(ranges.logged("Opening file A.VOB"));
    EXPECT_TRUE(ranges.logged("Continue on B.VOB"));
    ASSERT_EQ(ranges.Outcome.Passes.size(), 2u);
    EXPECT_EQ(ranges.Outcome.Summary.Size, first.size()) << "the size of the first range";
    for (const StreamSummary& stream : ranges.Outcome.Summary.Streams) {
        ASSERT_EQ(stream.TimeLines.size(), 2u) << stream.label();
        EXPECT_EQ(stream.TimeLines[0].File, "A.VOB");
        EXPECT_EQ(stream.TimeLines[1].File, "B.VOB");
    }
}

TEST(SourceRangesRun, RangesOfOneFileThatContinueEachOtherAreOnePass) {
    test::TempFolder folder;
    test::writeSplitFeature(folder.path());
    const Bytes joined = concat(test::readFile(folder.file("FEATURE_1.EVO")), test::readFile(folder.file("FEATURE_2.EVO")));
    test::writeFile(folder.file("JOINED.EVO"), joined);
    const std::string path = folder.file("JOINED.EVO").string();
    RangeRig whole;
    const auto expected = whole.demux({SourceRange::wholeFile(path)}, folder.file("whole"));

    RangeRig pieces;
    const std::uint64_t cut = 20 * 2048;
    const auto got = pieces.demux({{path, 0, cut}, {path, cut, 2048}, {path, cut + 2048, std::nullopt}}, folder.file("pieces"));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(pieces.Outcome.Passes.size(), 1u);
    EXPECT_FALSE(pieces.loggedStarting("Continue on"));
    EXPECT_EQ(pieces.Outcome.Summary.Size, joined.size());
}

} // namespace
} // namespace korvath
