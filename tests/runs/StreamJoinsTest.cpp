// Where a stream crosses from one file into the next: the rule that tells a seamless join from a
// gap or an overlap, its warning line, and the demux run that says it.
#include "RunHarness.h"
#include "SplitFeature.h"
#include "StreamJoins.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <map>

namespace korvath::test {
namespace {

constexpr std::uint32_t Packet = 2880; // 32 ms of audio
constexpr std::uint32_t Frame = 3600;  // 40 ms of video
constexpr std::uint32_t Wrap = 0;      // 2^32, the time stamps' wrap

FileTimeLine line(const char* file, std::uint32_t earliest, std::uint32_t stamps, std::uint32_t step, std::uint32_t largest) {
    return {file, Pts32(earliest), Pts32(earliest + (stamps - 1) * step), stamps, Ticks(largest)};
}

TEST(StreamJoins, SeamlessJoinsAreNeverSaidGapsAndOverlapsBeyondOneStepAre) {
    struct Case {
        const char* Name;
        FileTimeLine Earlier, Later;
        std::optional<std::int64_t> Ms; // empty: not judged
        bool Drifts;
    } cases[] = {
        {"audio in 32 ms packets, seamless", line("A", 0, 45, Packet, Packet), line("B", 45 * Packet, 45, Packet, Packet), 0, false},
        {"the earlier file's last packet holds 6 ms", line("A", 0, 45, Packet, Packet), line("B", 44 * Packet + 540, 45, Packet, Packet), -26, false},
        // Decoded 2 0 1 5 3 4 ...: consecutive time stamps up to four frames apart, either way.
        {"video with B-frames, seamless", line("A", 0, 36, Frame, 4 * Frame), line("B", 36 * Frame, 36, Frame, 4 * Frame), 0, false},
        {"video with B-frames, a gap of 500 ms", line("A", 0, 36, Frame, 4 * Frame), line("B", 36 * Frame + 45000, 36, Frame, 4 * Frame), 500, true},
        {"audio, a gap of 500 ms", line("A", 0, 45, Packet, Packet), line("B", 45 * Packet + 45000, 45, Packet, Packet), 500, true},
        {"audio, an overlap of 500 ms", line("A", 0, 45, Packet, Packet), line("B", 45 * Packet - 45000, 45, Packet, Packet), -500, true},
        // The tolerance: the largest distance (32 ms) and 2 ms for rounding, 3060 ticks.
        {"a gap of exactly the tolerance", line("A", 0, 45, Packet, Packet), line("B", 45 * Packet + 3060, 45, Packet, Packet), 34, false},
        {"a gap a tick beyond it", line("A", 0, 45, Packet, Packet), line("B", 45 * Packet + 3061, 45, Packet, Packet), 34, true},
        {"an overlap of exactly the tolerance", line("A", 0, 45, Packet, Packet), line("B", 45 * Packet - 3060, 45, Packet, Packet), -34, false},
        {"an overlap a tick beyond it", line("A", 0, 45, Packet, Packet), line("B", 45 * Packet - 3061, 45, Packet, Packet), -34, true},
        {"time stamps that wrap at 2^32 between the files", line("A", Wrap - 10 * Packet, 10, Packet, Packet), line("B", Wrap, 10, Packet, Packet), 0, false},
        {"a gap of 500 ms across the wrap", line("A", Wrap - 10 * Packet, 10, Packet, Packet), line("B", Wrap + 45000, 10, Packet, Packet), 500, true},
        {"one time stamp in the earlier file: the later's distances count", line("A", 0, 1, 0, 0), line("B", Packet, 45, Packet, Packet), 0, false},
        {"one time stamp in each file: no distance known", line("A", 0, 1, 0, 0), line("B", 45000, 1, 0, 0), std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<StreamJoin> join = measureJoin(c.Earlier, c.Later);
        ASSERT_EQ(join.has_value(), c.Ms.has_value());
        if (!join) continue;
        EXPECT_EQ(join->deviationMs(), *c.Ms);
        EXPECT_EQ(join->drifts(), c.Drifts);
        EXPECT_EQ(join->Earlier, "A");
        EXPECT_EQ(join->Later, "B");
    }
}

TEST(StreamJoins, TheWarningLine) {
    const StreamJoin gap{"FEATURE_1.EVO", "FEATURE_2.EVO", Ticks::fromMs(480), Ticks(3060)};
    const StreamJoin overlap{"VTS_01_1.VOB", "VTS_01_2.VOB", -(Ticks::fromMs(1234) + Ticks(45)), Ticks(3060)}; // 1234.5 ms
    EXPECT_EQ(joinWarning("DD+.stream.00", gap), "Warning: DD+.stream.00 has a gap of 480 ms at the join of FEATURE_1.EVO and FEATURE_2.EVO");
    EXPECT_EQ(joinWarning("AC3.stream.01", overlap),
              "Warning: AC3.stream.01 has an overlap of 1235 ms at the join of VTS_01_1.VOB and VTS_01_2.VOB");
}

// The demux run says the warning before "Done."; the same files demuxed one at a time and
// joined as appended parts give the very same lines. Where the second file's time stamps start
// afresh, the video says so and the audio is judged against it.
TEST(StreamJoins, TheDemuxRunAndAppendedPartsSayTheSame) {
    const std::string video = "MPEG-2.stream.0", moved = "DD.stream.00", kept = "DD.stream.01";
    struct Case {
        std::int64_t Shift, Restart;
        std::map<std::string, std::int64_t> Ms; // per stream: its jump (less the video's)
        std::vector<std::string> Warnings;
    } cases[] = {
        {0, 0, {{video, 0}, {moved, 0}, {kept, 0}}, {}},
        {45000, 0, {{video, 0}, {moved, 500}, {kept, 0}},
         {"Warning: DD.stream.00 has a gap of 500 ms at the join of FEATURE_1.EVO and FEATURE_2.EVO"}},
        {-45000, 0, {{video, 0}, {moved, -500}, {kept, 0}},
         {"Warning: DD.stream.00 has an overlap of 500 ms at the join of FEATURE_1.EVO and FEATURE_2.EVO"}},
        {0, -99990, {{video, -1111}, {moved, 0}, {kept, 0}},
         {"Warning: MPEG-2.stream.0 has an overlap of 1111 ms at the join of FEATURE_1.EVO and FEATURE_2.EVO"}},
        {45000, -99990, {{video, -1111}, {moved, 500}, {kept, 0}},
         {"Warning: MPEG-2.stream.0 has an overlap of 1111 ms at the join of FEATURE_1.EVO and FEATURE_2.EVO",
          "Warning: DD.stream.00 has a gap of 500 ms at the join of FEATURE_1.EVO and FEATURE_2.EVO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Shift) + " " + std::to_string(c.Restart));
        TempFolder folder;
        writeSplitFeature(folder.path(), c.Shift, c.Restart);
        const auto demux = [&](const char* file, bool continues) {
            auto harness = std::make_unique<RunHarness>(folder.file(file).string());
            harness->Options.OutputFolder = folder.file(continues ? std::string("out") : std::string("out-") + file).string();
            harness->Options.ContinueSecondEvo = continues;
            harness->Run.runDetection();
            harness->takeLines();
            harness->Run.runDemux();
            return harness;
        };
        const auto whole = demux("FEATURE_1.EVO", true);
        const std::vector<std::string>& lines = whole->Log.Lines;
        std::vector<std::string> warnings;
        for (const std::string& text : lines)
            if (text.starts_with("Warning: ")) warnings.push_back(text);
        EXPECT_EQ(warnings, c.Warnings);
        const auto done = std::find(lines.begin(), lines.end(), "Done.");
        ASSERT_NE(done, lines.end());
        for (const std::string& warning : c.Warnings)
            EXPECT_EQ(std::find(done, lines.end(), warning), lines.end()) << "said before Done.";

        // Every stream crossed the join.
        std::map<std::string, std::int64_t> ms;
        for (const StreamSummary& stream : whole->Run.summary().Streams) {
            ASSERT_EQ(stream.TimeLines.size(), 2u) << stream.label();
            const std::vector<StreamJoin> joins = streamJoins(whole->Run.summary(), stream);
            ASSERT_EQ(joins.size(), 1u);
            ms[stream.label()] = joins[0].deviationMs();
        }
        EXPECT_EQ(ms, c.Ms);

        const auto first = demux("FEATURE_1.EVO", false), second = demux("FEATURE_2.EVO", false);
        EXPECT_EQ(joinWarnings(first->Run.summary(), second->Run.summary()), c.Warnings);
    }
}

// A stream missing from a middle part goes on from the last part that wrote it: its join is
// judged from there, against the video's jump over the parts between; a stream whose parts are
// all neighbours is judged as before, once.
TEST(StreamJoins, AStreamMissingFromAPartIsJudgedFromItsLastPart) {
    const auto stream = [](CodeSpace space, std::uint8_t code, const char* caption, FileTimeLine timeLine) {
        StreamSummary summary;
        summary.Record.Entry = findStreamCode(space, code);
        summary.Record.Code = code;
        summary.Record.Slot = summary.Record.Entry->slotOf(code);
        summary.Caption = caption;
        summary.Output = std::string("out/") + caption;
        summary.TimeLines = {timeLine};
        return summary;
    };
    // Parts of 1.6 s whose time stamps run on from one VOB into the next; AC-3 in all three,
    // DTS missing from part 2 and, in part 3, `dtsShift` ticks later against the video.
    const auto parts = [&](std::int64_t dtsShift) {
        std::vector<RunSummary> runs(3);
        for (std::uint32_t i = 0; i < 3; ++i) {
            const std::string name = "VTS_01_" + std::to_string(i + 1) + ".VOB";
            const std::uint32_t start = 90000 + i * 40 * Frame;
            runs[i].Source = "in/" + name;
            runs[i].Streams.push_back(stream(CodeSpace::StreamId, 0xE0, "MPEG-2.stream.0", line(name.c_str(), start, 40, Frame, 3 * Frame)));
            runs[i].Streams.push_back(stream(CodeSpace::SubStreamId, 0x80, "DD.stream.00", line(name.c_str(), start, 50, Packet, Packet)));
            if (i != 1)
                runs[i].Streams.push_back(stream(CodeSpace::SubStreamId, 0x89, "DTSHD.stream.01",
                                                 line(name.c_str(), static_cast<std::uint32_t>(start + 7200 + (i == 2 ? dtsShift : 0)),
                                                      50, Packet, Packet)));
        }
        return runs;
    };
    EXPECT_TRUE(joinWarnings(parts(0), 1).empty());
    EXPECT_TRUE(joinWarnings(parts(0), 2).empty()) << "the video's jump over part 2 is the stream's";
    EXPECT_EQ(joinWarnings(parts(45000), 2),
              std::vector<std::string>{"Warning: DTSHD.stream.01 has a gap of 500 ms at the join of VTS_01_1.VOB and VTS_01_3.VOB"});
    EXPECT_EQ(joinWarnings(parts(-45000), 2),
              std::vector<std::string>{"Warning: DTSHD.stream.01 has an overlap of 500 ms at the join of VTS_01_1.VOB and VTS_01_3.VOB"});
}

// The parts a stream is missing from, as the joins and the Matroska plan both ask: after the
// last part before that wrote it (the same kind, slot and code), as the caller judges "wrote".
TEST(StreamJoins, TheLastPartThatWroteAStream) {
    const auto summary = [](std::uint8_t code, bool written) {
        StreamSummary stream;
        stream.Record.Entry = findStreamCode(CodeSpace::SubStreamId, code);
        stream.Record.Code = code;
        stream.Record.Slot = stream.Record.Entry->slotOf(code);
        if (written) stream.Output = "out";
        return stream;
    };
    // DD 0x80 written in parts 0 and 3, met but not written in part 2; DTS 0x88 in part 1 shares
    // DD's slot 0 and is another stream.
    std::vector<RunSummary> parts(5);
    parts[0].Streams = {summary(0x80, true)};
    parts[1].Streams = {summary(0x88, true)};
    parts[2].Streams = {summary(0x80, false)};
    parts[3].Streams = {summary(0x80, true)};
    const StreamSummary dd = summary(0x80, true);
    const WroteStream written = [](const RunSummary&, const StreamSummary& s) { return s.Output.has_value(); };
    const WroteStream met = [](const RunSummary&, const StreamSummary&) { return true; };
    struct Case {
        std::size_t Later;
        const WroteStream* Wrote;
        std::optional<std::size_t> Last;
    } cases[] = {
        {0, &written, std::nullopt}, // no part before the first
        {1, &written, 0},
        {3, &written, 0}, // missing from parts 1 and 2: the other code and the part that wrote nothing
        {3, &met, 2},     // as met, not written: part 2 counts
        {4, &written, 3},
        {9, &written, 3}, // beyond the parts: all of them count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Later);
        EXPECT_EQ(lastPartWriting(parts, c.Later, dd, *c.Wrote), c.Last);
    }
    EXPECT_EQ(lastPartWriting(parts, 4, summary(0x81, true), written), std::nullopt) << "a stream no part met";
}

} // namespace
} // namespace korvath::test
