// The detection run ("Read EVO") over built sources.
#include "EvoFixture.h"
#include "FileError.h"
#include "RunHarness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace korvath::test {
namespace {

using enum StreamGroup;

// A box that detection must fill, with its caption. A box missing from the list is expected back
// at its reset state, so the list also says what must stay empty.
struct ExpectedBox {
    StreamGroup Group;
    int Box;
    const char* Caption;
};

TEST(DetectionRun, FillsTheBoxesOfTheSlotsFound) {
    TempFolder folder;
    const auto source = folder.file("MOVIE.EVO");
    // The stream ids are chosen so that the box number shows how an id maps to its slot: 0x89
    // lands in audio box 1, but 0xC8 in audio box 8, and 0x6C in subpicture box 12. The number in
    // a caption is the box number in decimal.
    EvoFixture()
        .vc1(0x55, 3, 0x10000)
        .video(0xE3, 2, 0x10000)
        .audio(0xC0, 0x10000)
        .audio(0x89, 0x10000)
        .audio(0xA2, 0x10000)
        .audio(0xB3, 0x10000)
        .audio(0x84, 0x10000)
        .audio(0xC8, 0x10000)
        .subpicture(0x25, 0x10000)
        .subpicture(0x6C, 0x10000)
        .write(source);
    const ExpectedBox found[] = {
        {Video, 0, "VC-1.stream.0"},   {Video, 1, "H.264.stream.1"},  {Audio, 0, "DD+.stream.00"},
        {Audio, 1, "DTSHD.stream.01"}, {Audio, 2, "LPCM.stream.02"},  {Audio, 3, "MLP.stream.03"},
        {Audio, 4, "DD.stream.04"},    {Audio, 8, "DD+.stream.08"},   {Subpicture, 5, "Subpicture.05"},
        {Subpicture, 12, "Ext.Subpicture.12"},
    };

    RunHarness harness(source.string());
    // An earlier selection: a box the user unticked, and one ticked in a slot now empty.
    harness.Run.Panel.setTicked(Audio, 9, true);
    // The first pass must clear the stale tick of box 9, the second must tick box 0 again. Both
    // end in the same state because detection sets the ticks from the slots it found, not from the
    // earlier selection.
    for (int pass = 0; pass < 2; ++pass) {
        harness.Run.runDetection();
        const StreamPanel& panel = harness.Run.Panel;
        for (StreamGroup group : {Video, Audio, Subpicture}) {
            for (int box = 0; box < StreamPanel::boxCount(group); ++box) {
                // Stays null for a box that is not listed, which turns the checks below into
                // checks of the reset state.
                const ExpectedBox* expected = nullptr;
                for (const ExpectedBox& candidate : found)
                    if (candidate.Group == group && candidate.Box == box) expected = &candidate;
                const StreamBox& actual = panel.box(group, box);
                const std::string name = StreamPanel::boxName(group, box);
                EXPECT_EQ(actual.Enabled, expected != nullptr) << name;
                EXPECT_EQ(actual.Ticked, expected != nullptr) << name;
                const char* reset = group == Video ? "No video stream" : group == Audio ? "No audio stream" : "No subpicture";
                EXPECT_EQ(actual.Caption, expected ? expected->Caption : reset) << name;
            }
        }
        EXPECT_TRUE(panel.demuxEnabled());
        EXPECT_TRUE(harness.Run.readEvoEnabled());
        harness.Run.Panel.setTicked(Audio, 0, false); // ticked again by the next run
    }
}

TEST(DetectionRun, LogAndStatusLinesInOrder) {
    TempFolder folder;
    const auto source = folder.file("FEATURE_1.EVO");
    EvoFixture().vc1(0x55, 1000, 0x10000).audio(0xC0, 0x10000).subpicture(0x20, 0x10000).write(source);
    RunHarness harness(source.string());
    harness.Options.Details = false;

    harness.Run.runDetection();
    // The size is given in whole Mbytes, so this small file shows 0. The frame line comes after
    // "Done.", an order the next test relies on to find it.
    const std::vector<std::string> expected = {
        "Opening file FEATURE_1.EVO",
        "File size: 0 Mbytes.",
        "VC-1 video stream 0 found!",
        "DD+ audio stream 0 found!",
        "Subpicture stream 0 found!",
        "Done.",
        "1000 frames (0:00:41 s) count in video stream 0.",
    };
    EXPECT_EQ(harness.Log.Lines, expected);
    const std::vector<std::pair<std::string, int>> status = {{"Opening", 0}, {"Reading", 0}, {"Ready", 0}, {"", 1}};
    EXPECT_EQ(harness.Log.Status, status);
}

// The time is cut to whole seconds: 1000 frames at 23.976 per second are 41.7 s, shown as 41. The
// 23976 frames pin the rate: they are 1000 s, or 0:16:40, while 24 per second would give 999 s, or
// 0:16:39.
TEST(DetectionRun, FrameReportPerVideoSlot) {
    struct Case {
        int Slot0Frames;
        int Slot1Frames;
        bool CountFrames;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {1000, 23976, true,
         {"1000 frames (0:00:41 s) count in video stream 0.", "23976 frames (0:16:40 s) count in video stream 1."}},
        {0, 5, true, {"5 frames (0:00:00 s) count in video stream 1."}},
        {1000, 5, false, {}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const auto source = folder.file("frames.EVO");
        EvoFixture fixture;
        // With 0 frames no packet of slot 0 is written. The report must then skip that slot and
        // still call the other one stream 1.
        if (c.Slot0Frames > 0) fixture.video(0xE0, c.Slot0Frames, 0x10000);
        fixture.video(0xE1, c.Slot1Frames, 0x10000).write(source);
        RunHarness harness(source.string());
        harness.Options.CountFrames = c.CountFrames;
        harness.Run.runDetection();
        const std::vector<std::string> lines = harness.takeLines();
        const auto done = std::find(lines.begin(), lines.end(), "Done.");
        // Has to stop the test here, since done + 1 below is invalid when "Done." was not logged.
        ASSERT_NE(done, lines.end());
        EXPECT_EQ(std::vector<std::string>(done + 1, lines.end()), c.Lines) << c.Slot0Frames << "/" << c.Slot1Frames;
    }
}

TEST(DetectionRun, SourceWithoutStreams) {
    TempFolder folder;
    const auto source = folder.file("EMPTY.EVO");
    // A pack header and padding only: the run succeeds, but no box gets ticked and so Demux stays
    // off. "Done." as the last line also shows that no frame line is written for an empty slot.
    PsBuilder builder;
    builder.packHeader().padding(2000);
    writeFile(source, builder.bytes());
    RunHarness harness(source.string());
    harness.Run.runDetection();
    EXPECT_FALSE(harness.Run.Panel.demuxEnabled());
    EXPECT_FALSE(harness.Run.Panel.box(Video, 0).Enabled);
    EXPECT_EQ(harness.Log.Lines.back(), "Done.");
}

TEST(DetectionRun, MissingSourceStopsAtOpening) {
    TempFolder folder;
    const auto source = folder.file("MOVIE.EVO");
    EvoFixture().vc1(0x55, 3, 0x10000).write(source);
    RunHarness harness(source.string());
    // A successful run first, so that there are filled boxes, ticks and a usable Rebuild for the
    // failing run to change.
    harness.Run.runDetection();
    std::filesystem::remove(source);
    // Counted after the good run, so the comparison at the end covers the failing run alone.
    const int descriptors = openDescriptors();
    harness.takeLines();

    try {
        harness.Run.runDetection();
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + source.string() + "\": No such file or directory");
    }
    // The opening line is logged before the file is opened; the size line would follow only after
    // that.
    EXPECT_EQ(harness.Log.Lines, std::vector<std::string>{"Opening file MOVIE.EVO"});
    EXPECT_EQ(harness.stoppedAt(), "Opening");
    EXPECT_TRUE(harness.Run.readEvoEnabled());
    EXPECT_FALSE(harness.Run.rebuildEnabled()) << "the boxes are no Read EVO of the source";
    // The boxes are reset before the open can fail, so enabled and ticked disagree here: the box
    // is off, yet its tick from the first run remains. Choosing a new source, in contrast, clears
    // the ticks too.
    const StreamBox& box = harness.Run.Panel.box(Video, 0);
    EXPECT_FALSE(box.Enabled);
    EXPECT_TRUE(box.Ticked) << "the reset keeps the ticks";
    EXPECT_EQ(box.Caption, "No video stream");
    EXPECT_EQ(openDescriptors(), descriptors);
}

// A source that is not a file stops at opening, at once: a FIFO without a writer would
// otherwise block the open for ever.
TEST(DetectionRun, SourceThatIsNotAFileStopsAtOpening) {
    TempFolder folder;
    std::filesystem::create_directory(folder.file("FOLDER.EVO"));
#ifdef _WIN32
    const std::pair<std::string, std::string> cases[] = {
        {"NUL", "Not a regular file"},
        {folder.file("FOLDER.EVO").string(), "Is a directory"},
    };
#else
    const auto fifo = folder.file("FIFO.EVO");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // /dev/zero can be opened and read without end, so it must be refused for its file type and
    // not for a failing open. A folder has a reason of its own.
    const std::pair<std::string, std::string> cases[] = {
        {fifo.string(), "Not a regular file"},
        {"/dev/zero", "Not a regular file"},
        {folder.file("FOLDER.EVO").string(), "Is a directory"},
    };
#endif
    for (const auto& [source, reason] : cases) {
        SCOPED_TRACE(source);
        RunHarness harness(source);
        const int descriptors = openDescriptors();
        try {
            harness.Run.runDetection();
            // Does not leave the test as FAIL() would, so the remaining sources are still tried.
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + source + "\": " + reason);
        }
        // Holds also for a source that is opened before its type is found to be wrong: the refusal
        // must close it again.
        EXPECT_EQ(openDescriptors(), descriptors);
    }
}

} // namespace
} // namespace korvath::test
