// The rebuild run ("Rebuild"): the copy's name, the continuation into the second file, the log
// and status lines, Cancel, and what an error leaves.
#include "EvoFixture.h"
#include "FileError.h"
#include "OutputFolderTest.h"
#include "RebuildRig.h"
#include "RunHarness.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "FileSizeLimit.h"
#endif

namespace korvath::test {
namespace {

using enum StreamGroup;
namespace fs = std::filesystem;
using Labels = std::vector<std::string>;

EvoFixture featurePart(int frames) {
    EvoFixture fixture;
    fixture.vc1(0x55, frames, 0x10000).audio(0xC0, 0x10400).audio(0xC1, 0x10400).subpicture(0x20, 0x10800);
    return fixture;
}

class RebuildRunTest : public OutputFolderTest {
protected:
    // A detection run, then the rebuild with audio box 0 unticked.
    void detectAndRebuild(RunHarness& harness) {
        harness.Options.OutputFolder = Out.string();
        harness.Run.runDetection();
        harness.Run.Panel.setTicked(Audio, 0, false);
        harness.takeLines();
        harness.Log.Status.clear();
        harness.Run.runRebuild();
    }
};

TEST_F(RebuildRunTest, SplitFeatureIntoOneCopyNumberedOn) {
    featurePart(10).write(Folder.file("FEATURE_1.EVO"));
    EvoFixture second = featurePart(5);
    second.audio(0x8A, 0x10400); // met only in the second file
    second.write(Folder.file("FEATURE_2.EVO"));
    RunHarness harness(Folder.file("FEATURE_1.EVO").string());
    detectAndRebuild(harness);

    const fs::path copy = Out / "FEATURE_1_2.rebuilt.EVO";
    const Labels lines = {"Opening file FEATURE_1.EVO", "File size: 0 Mbytes.", "Creating " + copy.string(),
                          "Continue on FEATURE_2.EVO",
                          "Sub-stream 0x8A (DTS HD audio stream 2) was not found by the detection run: kept in the copy as 0x89.",
                          "Done."};
    EXPECT_EQ(harness.Log.Lines, lines);
    const std::vector<std::pair<std::string, int>> status = {{"Opening", 0}, {"Writing EVO...", 0}, {"Ready", 0}, {"", 1}};
    EXPECT_EQ(harness.Log.Status, status);
    EXPECT_EQ(packLabels(readFile(copy)), (Labels{"FD:55", "BD:C0", "BD:20", "FD:55", "BD:C0", "BD:20", "BD:89"}));
    EXPECT_TRUE(harness.Run.rebuildEnabled());
    EXPECT_TRUE(harness.Run.passWrites()) << "Cancel asks its question during a rebuild";
}

TEST_F(RebuildRunTest, WithoutContinuationTheFirstFileOnlyAndASecondRunReplacesTheCopy) {
    featurePart(10).write(Folder.file("FEATURE_1.EVO"));
    featurePart(5).write(Folder.file("FEATURE_2.EVO"));
    RunHarness harness(Folder.file("FEATURE_1.EVO").string());
    harness.Options.ContinueSecondEvo = false;
    detectAndRebuild(harness);
    const fs::path copy = Out / "FEATURE_1.rebuilt.EVO";
    const Labels kept = {"FD:55", "BD:C0", "BD:20"};
    EXPECT_EQ(packLabels(readFile(copy)), kept);
    EXPECT_FALSE(harness.logged("Continue on FEATURE_2.EVO"));

    harness.takeLines();
    harness.Run.runRebuild();
    EXPECT_TRUE(harness.logged("Creating " + copy.string()));
    EXPECT_EQ(packLabels(readFile(copy)), kept);
}

// What an error leaves: the log up to the step that failed, no "Done.", the status back at
// "Ready", every file closed, the copy on disk with what was written, and "Rebuild" available
// again.
TEST_F(RebuildRunTest, ErrorsLeaveRebuildAvailable) {
    struct Case {
        const char* Name;
        std::function<void(RunHarness&)> Arrange;
        std::string Error;
        const char* StateWord;
    };
    const std::string source = Folder.file("MOVIE.EVO").string();
    const std::string copy = (Out / "MOVIE.rebuilt.EVO.partial").string(); // written under its partial name
    const Case cases[] = {
        {"missing source", [](RunHarness& h) { fs::remove(h.Run.source()); },
         "Cannot open file \"" + source + "\": No such file or directory", "Opening"},
        {"output folder that is a file",
         [this](RunHarness&) {
             fs::remove_all(Out);
             writeFile(Out, {});
         },
         "Cannot create output folder \"" + Out.string() + "\": " + folderOverFileReason(), "Opening"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::create_directories(Out);
        featurePart(3).write(source);
        RunHarness harness(source);
        harness.Options.OutputFolder = Out.string();
        harness.Run.runDetection();
        harness.takeLines();
        c.Arrange(harness);
        const int descriptors = openDescriptors();
        try {
            harness.Run.runRebuild();
            ADD_FAILURE() << "no error";
        } catch (const std::exception& error) {
            EXPECT_EQ(error.what(), c.Error);
        }
        EXPECT_EQ(openDescriptors(), descriptors);
        EXPECT_FALSE(harness.logged("Done."));
        EXPECT_EQ(harness.stoppedAt(), c.StateWord);
        EXPECT_TRUE(harness.Run.rebuildEnabled());
    }
}

#ifndef _WIN32 // a file-size limit is POSIX
// A full disk, by a file size limit on this process: the write error names the copy, and the
// packs written before it stay.
TEST_F(RebuildRunTest, WriteFailureNamesTheCopyAndKeepsWhatWasWritten) {
    featurePart(150000).write(Folder.file("MOVIE.EVO")); // about 1.5 MB of packs
    RunHarness harness(Folder.file("MOVIE.EVO").string());
    harness.Options.OutputFolder = Out.string();
    harness.Run.runDetection();
    harness.takeLines();
    const int descriptors = openDescriptors();

    constexpr rlim_t Limit = 300000;
    std::string error;
    try {
        const FileSizeLimit limit(Limit);
        harness.Run.runRebuild();
    } catch (const FileError& failure) {
        error = failure.what();
    }

    const fs::path copy = Out / "MOVIE.rebuilt.EVO.partial"; // the copy's name is given when it is complete
    EXPECT_EQ(error, "Cannot write file \"" + copy.string() + "\": File too large");
    EXPECT_EQ(openDescriptors(), descriptors);
    EXPECT_FALSE(harness.logged("Done."));
    EXPECT_EQ(harness.stoppedAt(), "Writing EVO...");
    EXPECT_TRUE(harness.Run.rebuildEnabled());
    const Bytes written = readFile(copy);
    ASSERT_EQ(written.size(), Limit);
    const Bytes source = readFile(Folder.file("MOVIE.EVO"));
    EXPECT_TRUE(std::equal(written.begin(), written.end(), source.begin())) << "every pack kept so far";
}
#endif

// Cancel in the first file of a split feature: the second is not started, the copy keeps what
// was written, "Done." follows.
TEST_F(RebuildRunTest, CancelSkipsTheSecondFile) {
    const EvoFixture head = featurePart(40);
    writeSparse(Folder.file("FEATURE_1.EVO"), head.bytes(), 64u << 20);
    featurePart(5).write(Folder.file("FEATURE_2.EVO"));
    RunHarness harness(Folder.file("FEATURE_1.EVO").string());
    harness.Options.OutputFolder = Out.string();
    harness.Run.runDetection();
    harness.takeLines();
    harness.Control.Pumps = 0;
    harness.Control.OnPump = [&harness] { harness.Run.cancel(); };
    harness.Run.runRebuild();

    EXPECT_EQ(harness.Control.Pumps, 1);
    EXPECT_EQ(harness.Log.Lines.back(), "Done.");
    EXPECT_FALSE(harness.logged("Continue on FEATURE_2.EVO"));
    EXPECT_EQ(readFile(Out / "FEATURE_1_2.rebuilt.EVO.partial"), head.bytes());
    EXPECT_TRUE(harness.Run.rebuildEnabled());
}

} // namespace
} // namespace korvath::test
