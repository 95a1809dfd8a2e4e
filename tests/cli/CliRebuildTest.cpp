// korvath-cli rebuild: the log of both runs on stdout, the copy of the selected streams, exit
// statuses, a full disk and an interrupt.
#include "CliProcess.h"
#include "EvoFixture.h"
#include "RebuildRig.h"
#include "RunHarness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using Labels = std::vector<std::string>;

EvoFixture featurePart() {
    EvoFixture fixture;
    fixture.vc1(0x55, 300, 0x10000).audio(0xC0, 0x10400).audio(0xC1, 0x10400).subpicture(0x20, 0x10800);
    return fixture;
}

class CliRebuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(Out);
        featurePart().write(Source);
        featurePart().write(Folder.file("FEATURE_2.EVO"));
    }
    TempFolder Folder;
    fs::path Out = Folder.file("out");
    fs::path Source = Folder.file("FEATURE_1.EVO");
};

TEST_F(CliRebuildTest, StdoutIsTheLogOfBothRunsAndTheCopyHoldsTheSelectedStreams) {
    RunHarness harness(Source.string());
    harness.Format = cliFormatter();
    harness.Options.OutputFolder = Out.string();
    harness.Run.runDetection();
    harness.Run.Panel.setTicked(StreamGroup::Audio, 0, false);
    harness.Run.runRebuild();

    const CliResult cli = runCli({"rebuild", Source.string(), "-o", Out.string(), "--streams", "video0,audio01,sub00"});
    EXPECT_EQ(cli.ExitCode, 0) << cli.Err;
    EXPECT_EQ(cli.Err, "");
    EXPECT_EQ(cli.outLines(), harness.Log.Lines);
    const Labels once = {"FD:55", "FD:55", "BD:C0", "BD:20"};
    Labels twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(packLabels(readFile(Out / "FEATURE_1_2.rebuilt.EVO")), twice);

    const CliResult single = runCli({"rebuild", Source.string(), "-o", Out.string(), "--no-continue", "--streams", "audio00"});
    EXPECT_EQ(single.ExitCode, 0) << single.Err;
    EXPECT_EQ(packLabels(readFile(Out / "FEATURE_1.rebuilt.EVO")), Labels{"BD:C0"});
}

TEST_F(CliRebuildTest, ExitStatuses) {
    const std::string src = Source.string(), absent = Folder.file("absent").string();
    struct Case {
        std::vector<std::string> Args;
        int Exit;
        std::string ErrorText;
    };
    const Case cases[] = {
        {{"rebuild", src, "-o", absent}, 0, "korvath-cli: created output folder \"" + absent + "\"\n"},
        {{"rebuild", Folder.file("NONE.EVO").string()}, 1, "korvath-cli: Cannot open file "},
        {{"rebuild", src, "--streams", "audio07"}, 1, "korvath-cli: audio07: the detection run found no stream in this slot\n"},
        {{"rebuild"}, 2, "korvath-cli: "},
        {{"rebuild", "--help"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.size() > 1 ? c.Args[1] : c.Args[0]);
        const CliResult result = runCli(c.Args, Folder.path());
        EXPECT_EQ(result.ExitCode, c.Exit) << result.Err;
        EXPECT_TRUE(result.Err.starts_with(c.ErrorText)) << result.Err;
    }
    EXPECT_TRUE(fs::exists(fs::path(absent) / "FEATURE_1_2.rebuilt.EVO"));
    EXPECT_FALSE(fs::exists(Folder.file("FEATURE_1_2.rebuilt.EVO"))) << "nothing is created before the streams are settled";

    PsBuilder nothing;
    nothing.packHeader().padding(1000);
    writeFile(Folder.file("EMPTY.EVO"), nothing.bytes());
    const CliResult empty = runCli({"rebuild", Folder.file("EMPTY.EVO").string(), "-o", Out.string()});
    EXPECT_EQ(empty.ExitCode, 1);
    EXPECT_EQ(empty.Err, "korvath-cli: no program stream found in \"" + Folder.file("EMPTY.EVO").string() + "\"\n");
}

// Signals and file-size limits are POSIX; see WindowsCliTest.cpp for Ctrl-C.
#ifndef _WIN32
TEST_F(CliRebuildTest, AFileSizeLimitIsAWriteErrorNamingTheCopy) {
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limit); // inherited by the child; this process writes no file meanwhile
    const CliResult result = runCli({"rebuild", Source.string(), "-o", Out.string()});
    setrlimit(RLIMIT_FSIZE, &previous);
    const fs::path copy = Out / "FEATURE_1_2.rebuilt.EVO";
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "korvath-cli: Cannot write file \"" + copy.string() + "\": File too large\n");
    EXPECT_EQ(fs::file_size(copy), 4096u);
}

TEST_F(CliRebuildTest, InterruptStopsThePassAndSaysDone) {
    const fs::path large = Folder.file("LARGE_1.EVO");
    writeSparse(large, featurePart().bytes(), 2ull << 30);
    featurePart().write(Folder.file("LARGE_2.EVO"));
    const Interrupt interrupt{"Creating ", SIGINT};
    const CliResult result = runCli({"rebuild", large.string(), "-o", Out.string()}, Folder.path(), &interrupt);
    EXPECT_EQ(result.ExitCode, 130) << result.Err;
    const Labels lines = result.outLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Done.");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Continue on LARGE_2.EVO"), 0);
    EXPECT_EQ(readFile(Out / "LARGE_1_2.rebuilt.EVO"), featurePart().bytes());
    EXPECT_EQ(result.Err, "korvath-cli: interrupted by SIGINT before the end of \"" + large.string() + "\"\n"
                          "korvath-cli: incomplete output \"" + (Out / "LARGE_1_2.rebuilt.EVO").string() + "\" (" +
                          std::to_string(featurePart().bytes().size()) + " bytes)\n");
}
#endif

} // namespace
} // namespace korvath::test
