// What the runs keep per stream for reports.
#include "EvoFixture.h"
#include "RunHarness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;

// Kind and code are both needed for the match, since one code can stand for streams of two kinds:
// 0xC0 is Dolby Digital Plus as a sub-stream id and MPEG audio as a stream id. The pointer leads
// into the summary's own list, so look the stream up again after another run. Null means the runs
// met no such stream.
const StreamSummary* findStream(const RunSummary& summary, StreamKind kind, std::uint8_t code) {
    for (const StreamSummary& stream : summary.Streams)
        if (stream.Record.Entry->Kind == kind && stream.Record.Code == code) return &stream;
    return nullptr;
}

TEST(RunSummary, DetectionThenSplitFeatureDemux) {
    TempFolder folder;
    // 0xC0, 0x80 and 0x88 are chosen because all three map to audio slot 0, while 0xC1 has slot 1
    // to itself.
    EvoFixture().vc1(0x55, 10, 0x10000).audio(0xC0, 0x10400).audio(0x80, 0x10500).audio(0x88, 0x10600)
        .mpegAudio(0xC1, 0x10700).write(folder.file("FEATURE_1.EVO"));
    // The second file repeats only two of the streams and has later time stamps, so counts that
    // add up over both files can be told from values kept from the first.
    EvoFixture().vc1(0x55, 15, 0x90000).audio(0xC0, 0x90400).write(folder.file("FEATURE_2.EVO"));
    RunHarness harness(folder.file("FEATURE_1.EVO").string());
    harness.Options.OutputFolder = folder.path().string();

    harness.Run.runDetection();
    {
        // Detection has read the first file alone at this point: the video has 10 frames, not 25,
        // and no stream has an output yet.
        const RunSummary& summary = harness.Run.summary();
        EXPECT_FALSE(summary.Demuxed);
        const StreamSummary* video = findStream(summary, StreamKind::Vc1Video, 0x55);
        ASSERT_TRUE(video);
        EXPECT_EQ(video->Frames, 10u);
        EXPECT_EQ(video->Caption, "VC-1.stream.0");
        EXPECT_FALSE(video->Output);
        // The box of the shared slot keeps the first stream's caption; its hint names them all.
        const StreamBox& shared = harness.Run.Panel.box(StreamGroup::Audio, 0);
        EXPECT_EQ(shared.Caption, "DD+.stream.00");
        EXPECT_EQ(shared.Hint, "DD+.stream.00 + DD.stream.00 + DTSHD.stream.00: each written to its own file");
        // One stream in a slot needs no explanation, so its hint stays empty.
        EXPECT_EQ(harness.Run.Panel.box(StreamGroup::Audio, 1).Hint, "");
    }
    harness.Run.runDemux();
    const RunSummary& summary = harness.Run.summary();
    EXPECT_TRUE(summary.Demuxed);
    // The size stays that of the first file, although the demux went on into the second.
    EXPECT_EQ(summary.Size, fs::file_size(folder.file("FEATURE_1.EVO")));

    // Rows stand in the order of the summary's streams, as the loop compares them by index. An
    // empty optional means that the summary must hold no value there.
    struct Expected {
        StreamKind Kind;
        std::uint8_t Code;
        int Slot;
        std::optional<std::string> Caption;
        std::optional<std::string> OutputName;
        std::optional<Pts32> FirstPts;
        std::optional<std::uint32_t> Frames;
        bool SharesSlot;
    };
    // The video's 25 frames are the 10 of the first file plus the 15 of the second; audio has no
    // frame count. The names carry "_2" even for streams that occur in the first file only,
    // because the base name is settled for the run and not per stream.
    const Expected expected[] = {
        {StreamKind::Vc1Video, 0x55, 0, "VC-1.stream.0", "FEATURE_1_2.VC-1.stream.0.mpv", Pts32(0x10000), 25, false},
        {StreamKind::DolbyDigitalPlus, 0xC0, 0, "DD+.stream.00", "FEATURE_1_2.DD+.stream.00.mpa", Pts32(0x10400), {}, false},
        // Dolby Digital 0x80 and DTS 0x88 also map to audio slot 0: the first code owns it, the
        // others go to outputs of their own, named after their kinds.
        {StreamKind::DolbyDigital, 0x80, 0, {}, "FEATURE_1_2.DD.stream.00.mpa", Pts32(0x10500), {}, true},
        {StreamKind::DtsHd, 0x88, 0, {}, "FEATURE_1_2.DTSHD.stream.00.mpa", Pts32(0x10600), {}, true},
        {StreamKind::MpegAudio, 0xC1, 1, "MPA.stream.01", "FEATURE_1_2.MPA.stream.01.mpa", Pts32(0x10700), {}, false},
    };
    // The loop below indexes the streams by the table's length, so a shorter list has to end the
    // test here.
    ASSERT_EQ(summary.Streams.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const StreamSummary& stream = summary.Streams[i];
        const Expected& want = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(stream.Record.Entry->Kind, want.Kind);
        EXPECT_EQ(stream.Record.Code, want.Code);
        EXPECT_EQ(stream.Record.Slot, want.Slot);
        EXPECT_EQ(stream.Caption, want.Caption);
        EXPECT_EQ(stream.Output, want.OutputName ? std::optional((folder.path() / *want.OutputName).string())
                                                 : std::nullopt);
        // A slot sharer's payload is never handed on, so the engine keeps no time stamp for it.
        if (!want.SharesSlot) {
            EXPECT_EQ(stream.Record.FirstPts, want.FirstPts) << "from the first file";
        }
        EXPECT_EQ(stream.Frames, want.Frames);
        EXPECT_EQ(stream.Record.SharesSlot, want.SharesSlot);
        EXPECT_TRUE(stream.Detected);
    }

    // Every output in the order of its creation, with the bytes it received.
    EXPECT_FALSE(summary.stopped());
    std::vector<std::string> created;
    for (const WrittenOutput& output : summary.Outputs) {
        created.push_back(fs::path(output.Path).filename().string());
        // The reported count must match the size on disk once the run has returned, so nothing may
        // still be waiting to be written.
        EXPECT_EQ(output.Bytes, fs::file_size(output.Path)) << output.Path;
    }
    EXPECT_EQ(created, (std::vector<std::string>{"FEATURE_1_2.VC-1.stream.0.mpv", "FEATURE_1_2.DD+.stream.00.mpa",
                                                 "FEATURE_1_2.DD.stream.00.mpa", "FEATURE_1_2.DTSHD.stream.00.mpa",
                                                 "FEATURE_1_2.MPA.stream.01.mpa"}));
}

// A stream that first appears past the fast check's limit is met by the demux pass only.
TEST(RunSummary, StreamBeyondTheFastCheckLimit) {
    TempFolder folder;
    const fs::path source = folder.file("LONG.EVO");
    const Bytes head = EvoFixture().vc1(0x55, 10, 0x10000).audio(0xC0, 0x10400).bytes();
    const Bytes late = EvoFixture().audio(0xC3, 0x20000).bytes();
    // The late audio has to lie beyond the point where the fast check stops; nearer the start,
    // detection would find it in both cases.
    writeSparse(source, head, 310'000'000, late, 305'000'000);

    for (const bool fastCheck : {true, false}) {
        SCOPED_TRACE(fastCheck);
        RunHarness harness(source.string());
        harness.Options.OutputFolder = folder.path().string();
        harness.Options.FastCheck = fastCheck;
        harness.Run.runDetection();
        const StreamSummary* video = findStream(harness.Run.summary(), StreamKind::Vc1Video, 0x55);
        ASSERT_TRUE(video);
        // With the fast check the count is withheld even though all ten frames lie at the head of
        // the file, which the pass did read.
        EXPECT_EQ(video->Frames, fastCheck ? std::nullopt : std::optional<std::uint32_t>(10))
            << "a pass cut short counts nothing";
        // Code 0xC3 belongs to audio slot 3, whose box is ticked only once detection has found the
        // stream.
        EXPECT_EQ(harness.Run.Panel.box(StreamGroup::Audio, 3).Ticked, !fastCheck);
        EXPECT_FALSE(harness.Run.summary().stopped()) << "the fast check's stop is no Cancel";

        harness.Run.runDemux();
        // This pointer hides the byte buffer of the same name for the rest of the loop body. The
        // stream is listed with its first time stamp in both cases, but without detection its box
        // is unticked and it gets no output.
        const StreamSummary* late = findStream(harness.Run.summary(), StreamKind::DolbyDigitalPlus, 0xC3);
        ASSERT_TRUE(late);
        EXPECT_EQ(late->Detected, !fastCheck);
        EXPECT_EQ(late->Output.has_value(), !fastCheck);
        EXPECT_EQ(late->Record.FirstPts, Pts32(0x20000));
        // The demux reads to the end in both cases, so it supplies the count that a shortened
        // detection left out.
        EXPECT_EQ(findStream(harness.Run.summary(), StreamKind::Vc1Video, 0x55)->Frames, 10u);
    }
}

TEST(RunSummary, CancelledDemuxCountsNoFrames) {
    TempFolder folder;
    const fs::path source = folder.file("BIG.EVO");
    // The source is made large so that the pass is still under way when the pump callback cancels
    // it.
    writeSparse(source, EvoFixture().vc1(0x55, 10, 0x10000).bytes(), 16u << 20);
    RunHarness harness(source.string());
    harness.Options.OutputFolder = folder.path().string();
    harness.Run.runDetection();
    // Set only after detection, which would otherwise be cancelled too and leave the demux without
    // a complete detection run to work from.
    harness.Control.OnPump = [&harness] { harness.Run.cancel(); };
    harness.Run.runDemux();
    const RunSummary& summary = harness.Run.summary();
    const StreamSummary* video = findStream(summary, StreamKind::Vc1Video, 0x55);
    ASSERT_TRUE(video);
    EXPECT_TRUE(video->Output);
    // A partial output is still reported with its path and bytes, but a frame count from part of
    // the source would mislead, so there is none.
    EXPECT_FALSE(video->Frames);
    EXPECT_TRUE(summary.stopped());
    ASSERT_EQ(summary.Outputs.size(), 1u);
    EXPECT_EQ(summary.Outputs[0].Path, video->Output);
    EXPECT_EQ(summary.Outputs[0].Bytes, fs::file_size(*video->Output));

    // The next run starts afresh.
    harness.Control.OnPump = nullptr;
    // The callback must be cleared first, or this run would be cancelled as well.
    harness.Run.runDemux();
    EXPECT_FALSE(harness.Run.summary().stopped());
    // All ten frames arrive whole and nothing is added from the cancelled run's bytes.
    EXPECT_EQ(harness.Run.summary().Outputs[0].Bytes, 10 * EvoFixture::FrameBytes);
}

// A rebuild reports its copy as the run's one output; the streams keep no outputs of their own.
TEST(RunSummary, RebuildWritesOneCopy) {
    TempFolder folder;
    const fs::path source = folder.file("MOVIE.EVO");
    EvoFixture().vc1(0x55, 10, 0x10000).audio(0xC0, 0x10400).write(source);
    RunHarness harness(source.string());
    harness.Options.OutputFolder = folder.path().string();
    harness.Run.runDetection();
    // The demux gives both streams outputs first, so the checks below show that the rebuild drops
    // them instead of carrying them over.
    harness.Run.runDemux();
    harness.Run.Panel.setTicked(StreamGroup::Audio, 0, false);
    harness.Run.runRebuild();

    const RunSummary& summary = harness.Run.summary();
    const fs::path copy = folder.file("MOVIE.rebuilt.EVO");
    ASSERT_EQ(summary.Outputs.size(), 1u);
    EXPECT_EQ(summary.Outputs[0].Path, copy.string());
    EXPECT_EQ(summary.Outputs[0].Bytes, fs::file_size(copy));
    EXPECT_GT(summary.Outputs[0].Bytes, 0u);
    EXPECT_FALSE(summary.stopped());
    // The unticked audio stream stays in the summary: unticking affects what is written, not what
    // is reported as found.
    EXPECT_EQ(summary.Streams.size(), 2u);
    for (const StreamSummary& stream : summary.Streams) EXPECT_FALSE(stream.Output);
}

} // namespace
} // namespace korvath::test
