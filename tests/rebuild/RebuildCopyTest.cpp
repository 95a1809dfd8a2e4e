// The rebuild run's copy on disk: written under a partial name and given its own only when every
// pass completed, so a failed or cancelled run never costs an earlier copy; a source that is not
// in 2048-byte packs is refused before anything is created.
#include "EvoFixture.h"
#include "FileError.h"
#include "RunHarness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using enum StreamGroup;

EvoFixture moviePart(int frames) {
    EvoFixture fixture;
    fixture.vc1(0x55, frames, 0x10000).audio(0xC0, 0x10400).audio(0x81, 0x10400).subpicture(0x20, 0x10800);
    return fixture;
}

class RebuildCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        moviePart(600000).write(Source); // about 5 MB: Cancel is taken at 4 MiB
        Harness.Options.OutputFolder = Folder.path().string();
        Harness.Run.runDetection();
    }
    // The first rebuild: every stream; then audio box 0 unticked for the next.
    Bytes firstCopy() {
        Harness.Run.runRebuild();
        Harness.Run.Panel.setTicked(Audio, 0, false);
        Harness.takeLines();
        return readFile(Copy);
    }
    std::string leftLine() const {
        return "Incomplete copy left as " + Partial.string() + " (" + std::to_string(fs::file_size(Partial)) + " bytes).";
    }

    TempFolder Folder;
    fs::path Source = Folder.file("MOVIE.EVO");
    fs::path Copy = Folder.file("MOVIE.rebuilt.EVO");
    fs::path Partial = Folder.file("MOVIE.rebuilt.EVO.partial");
    RunHarness Harness{Source.string()};
};

TEST_F(RebuildCopyTest, ACompletedRunGivesTheCopyItsNameAndLeavesNoPartialFile) {
    const Bytes earlier = firstCopy();
    EXPECT_EQ(earlier, readFile(Source));
    Harness.Run.runRebuild();
    EXPECT_EQ(Harness.Log.Lines.back(), "Done.");
    EXPECT_FALSE(fs::exists(Partial));
    EXPECT_LT(fs::file_size(Copy), earlier.size()) << "replaced by the new copy";
    ASSERT_TRUE(Harness.Run.summary().Copy);
    EXPECT_EQ(Harness.Run.summary().Copy->Path, Copy.string());
    EXPECT_EQ(Harness.Run.summary().Copy->Size, fs::file_size(Copy));
}

TEST_F(RebuildCopyTest, CancelLeavesTheEarlierCopyAndNamesThePartOne) {
    const Bytes earlier = firstCopy();
    Harness.Control.OnPump = [this] { Harness.Run.cancel(); };
    Harness.Run.runRebuild();
    EXPECT_EQ(readFile(Copy), earlier);
    ASSERT_TRUE(fs::exists(Partial));
    EXPECT_GT(fs::file_size(Partial), 0u);
    ASSERT_GE(Harness.Log.Lines.size(), 2u);
    EXPECT_EQ(Harness.Log.Lines[Harness.Log.Lines.size() - 2], leftLine());
    EXPECT_EQ(Harness.Log.Lines.back(), "Done.");
    EXPECT_EQ(Harness.Run.summary().Outputs.front().Path, Partial.string());
    EXPECT_TRUE(Harness.Run.incompleteOutputs().empty()) << "a Cancel is no error";
}

// An output that cannot be created: the error, and the earlier copy as it was.
TEST_F(RebuildCopyTest, AnErrorLeavesTheEarlierCopy) {
    const Bytes earlier = firstCopy();
    fs::create_directory(Partial);
    EXPECT_THROW(Harness.Run.runRebuild(), FileError);
    EXPECT_EQ(readFile(Copy), earlier);
    fs::remove(Partial);
}

#ifndef _WIN32 // a file-size limit is POSIX
// A full disk, by a file size limit on this process.
TEST_F(RebuildCopyTest, AWriteErrorLeavesTheEarlierCopyAndNamesThePartOneWithItsSize) {
    const Bytes earlier = firstCopy();
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 300000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string error;
    try {
        Harness.Run.runRebuild();
    } catch (const FileError& failure) {
        error = failure.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(error, "Cannot write file \"" + Partial.string() + "\": File too large");
    EXPECT_EQ(readFile(Copy), earlier);
    EXPECT_EQ(fs::file_size(Partial), 300000u);
    EXPECT_EQ(Harness.Log.Lines.back(), leftLine());
    ASSERT_EQ(Harness.Run.incompleteOutputs().size(), 1u);
    EXPECT_EQ(Harness.Run.incompleteOutputs().front().Path, Partial.string());
    EXPECT_EQ(Harness.Run.incompleteOutputs().front().Bytes, 300000u);
}
#endif

// Sources whose packs are not 2048 bytes apart: refused after the size is logged, before the
// copy is created.
TEST_F(RebuildCopyTest, ASourceNotIn2048BytePacksIsRefusedBeforeAnythingIsCreated) {
    PsBuilder small;
    for (int i = 0; i < 4; ++i) small.packHeader().privateAudio(0x80, Bytes(300, 0x42), Pts{0x1000});
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"small packs", small.bytes()},
        {"no packs", Bytes(5000, 0x42)},
        {"empty", Bytes{}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const fs::path odd = Folder.file("ODD.EVO");
        writeFile(odd, bytes);
        RunHarness harness(odd.string());
        harness.Options.OutputFolder = Folder.path().string();
        const bool enabledBefore = harness.Run.rebuildEnabled();
        try {
            harness.Run.runRebuild();
            ADD_FAILURE() << "not refused";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), "\"" + odd.string() + "\" is not a program stream of 2048-byte packs");
        }
        EXPECT_FALSE(fs::exists(Folder.file("ODD.rebuilt.EVO")));
        EXPECT_FALSE(fs::exists(Folder.file("ODD.rebuilt.EVO.partial")));
        EXPECT_EQ(harness.Run.rebuildEnabled(), enabledBefore); // as its rule says, not left off by the refusal
    }
}

} // namespace
} // namespace korvath::test
