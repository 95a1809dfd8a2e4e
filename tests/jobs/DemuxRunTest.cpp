// The demux run ("Demux"): outputs, their names, the continuation into the second file, the
// log and status lines, and the state an error leaves.
#include "EvoFixture.h"
#include "FileError.h"
#include "OutputFolderTest.h"
#include "RunHarness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#ifndef _WIN32
#include "FileSizeLimit.h"

#include <unistd.h>
#endif

namespace korvath::test {
namespace {

using enum StreamGroup;
namespace fs = std::filesystem;

EvoFixture featurePart(int frames) {
    EvoFixture fixture;
    fixture.vc1(0x55, frames, 0x10000).audio(0xC0, 0x10400).subpicture(0x20, 0x10800);
    return fixture;
}

std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.starts_with(prefix)) out.push_back(line);
    return out;
}

class DemuxRunTest : public OutputFolderTest {
protected:
    // Detection, then the demux run.
    void detectAndDemux(RunHarness& harness) {
        harness.Run.runDetection();
        harness.takeLines();
        harness.Log.Status.clear();
        harness.Run.runDemux();
    }
};

TEST_F(DemuxRunTest, SplitFeatureLinesOutputsAndAddedFrameCounts) {
    const EvoFixture first = featurePart(10), second = featurePart(15);
    first.write(Folder.file("FEATURE_1.EVO"));
    second.write(Folder.file("FEATURE_2.EVO"));
    RunHarness harness(Folder.file("FEATURE_1.EVO").string());
    harness.Options.OutputFolder = Out.string();
    harness.Options.Details = false;
    detectAndDemux(harness);

    const std::string base = (Out / "FEATURE_1_2").string();
    const std::vector<std::string> expected = {
        "Opening file FEATURE_1.EVO",
        "File size: 0 Mbytes.",
        "Creating " + base + ".VC-1.stream.0.mpv",
        "Creating " + base + ".DD+.stream.00.mpa",
        "Creating " + base + ".Subpicture.00.sup",
        "Continue on FEATURE_2.EVO",
        "Done.",
        "25 frames (0:00:01 s) count in video stream 0.",
    };
    EXPECT_EQ(harness.Log.Lines, expected);
    const std::vector<std::pair<std::string, int>> status = {{"Opening", 0}, {"Writing stream(s)", 0}, {"Ready", 0}, {"", 1}};
    EXPECT_EQ(harness.Log.Status, status);
    EXPECT_TRUE(harness.Run.Panel.demuxEnabled());

    // Both files' payloads, appended to the same outputs.
    Bytes video = first.payload(EvoFixture::vc1Key(0x55));
    const Bytes& more = second.payload(EvoFixture::vc1Key(0x55));
    video.insert(video.end(), more.begin(), more.end());
    EXPECT_EQ(readFile(base + ".VC-1.stream.0.mpv"), video);
    EXPECT_EQ(readFile(base + ".DD+.stream.00.mpa").size(), 2 * first.payload(EvoFixture::privateKey(0xC0)).size());
}

// The expected names are written with "/"; on Windows the program joins with "\\" (how it takes
// a folder written with "/" is NamesTest's).
std::vector<std::string> withSeparators(std::vector<std::string> lines) {
#ifdef _WIN32
    for (std::string& line : lines) std::replace(line.begin(), line.end(), '/', '\\');
#endif
    return lines;
}

TEST_F(DemuxRunTest, OutputNamesAndContinuation) {
    struct Case {
        const char* Source;
        const char* Beside; // a second file next to the source, or null
        const char* Folder; // relative to the test folder; "" leaves the output folder empty
        bool Continue;
        const char* ExpectedBase; // relative to the test folder
        bool ExpectContinuation;
    };
    const Case cases[] = {
        {"FEATURE_1.EVO", "FEATURE_2.EVO", "out", true, "out/FEATURE_1_2", true},
        {"FEATURE_1.EVO", "FEATURE_2.EVO", "out/", true, "out/FEATURE_1_2", true},
        {"FEATURE_1.EVO", "FEATURE_2.EVO", "out", false, "out/FEATURE_1", false},
        {"FEATURE_1.EVO", nullptr, "out", true, "out/FEATURE_1", false},
        // The second part is looked for with the first part's letter case.
        {"feature_1.evo", "feature_2.evo", "out", true, "out/feature_1_2", true},
        {"Feature_1.Evo", "Feature_2.Evo", "out", true, "out/Feature_1_2", true},
#ifndef _WIN32 // names that differ in letter case only
        {"FEATURE_1.evo", "FEATURE_2.EVO", "out", true, "out/FEATURE_1", false},
        {"feature_1.evo", "FEATURE_2.EVO", "out", true, "out/feature_1", false},
#endif
        {"FEATURE_2.EVO", "FEATURE_3.EVO", "out", true, "out/FEATURE_2", false},
#ifndef _WIN32 // names with ":" and "\\"
        {"A:B\\C_1.EVO", "A:B\\C_2.EVO", "out", true, "out/A:B\\C_1_2", true},
#endif
        {"FEATURE_1.EVO", "FEATURE_2.EVO", "", true, "FEATURE_1_2", true},
    };
    const fs::path previous = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Source) + " into \"" + c.Folder + "\"");
        TempFolder folder;
        fs::create_directory(folder.file("out"));
        fs::current_path(folder.path()); // an empty output folder means the current one
        featurePart(4).write(folder.file(c.Source));
        if (c.Beside) featurePart(6).write(folder.file(c.Beside));
        RunHarness harness(folder.file(c.Source).string());
        harness.Options.OutputFolder = *c.Folder ? (folder.path() / c.Folder).string() : "";
        harness.Options.ContinueSecondEvo = c.Continue;
        detectAndDemux(harness);
        fs::current_path(previous);

        const std::string base = *c.Folder ? (folder.path() / c.ExpectedBase).string() : c.ExpectedBase;
        const std::vector<std::string> created = {"Creating " + base + ".VC-1.stream.0.mpv",
                                                  "Creating " + base + ".DD+.stream.00.mpa",
                                                  "Creating " + base + ".Subpicture.00.sup"};
        EXPECT_EQ(withSeparators(linesStartingWith(harness.Log.Lines, "Creating ")), withSeparators(created));
        EXPECT_TRUE(fs::exists(folder.path() / (std::string(c.ExpectedBase) + ".VC-1.stream.0.mpv")));
        EXPECT_EQ(linesStartingWith(harness.Log.Lines, "Continue on ").size(), c.ExpectContinuation ? 1u : 0u);
        const std::string frames = c.ExpectContinuation ? "10 frames" : "4 frames";
        EXPECT_TRUE(harness.Log.Lines.back().starts_with(frames)) << harness.Log.Lines.back();
    }
}

TEST_F(DemuxRunTest, CaptionCannotLeaveTheOutputFolder) {
    featurePart(2).write(Folder.file("MOVIE.EVO"));
    RunHarness harness(Folder.file("MOVIE.EVO").string());
    harness.Options.OutputFolder = Out.string();
    harness.Run.runDetection();
    harness.Run.Panel.setCaption(Audio, 0, "../Director: commentary/EN");
    harness.Run.runDemux();
    EXPECT_TRUE(fs::exists(Out / "MOVIE..._Director_ commentary_EN.mpa"));
    EXPECT_EQ(std::distance(fs::directory_iterator(Out), fs::directory_iterator()), 3);
}

TEST_F(DemuxRunTest, TickedBoxOfAnEmptySlotGetsAnOutputNamedByItsCaption) {
    featurePart(2).write(Folder.file("MOVIE.EVO"));
    RunHarness harness(Folder.file("MOVIE.EVO").string());
    harness.Options.OutputFolder = Out.string();
    harness.Run.runDetection();
    harness.Run.Panel.setTicked(Audio, 7, true);
    harness.Run.runDemux();
    EXPECT_TRUE(harness.logged("Creating " + (Out / "MOVIE.No audio stream.mpa").string()));
    EXPECT_EQ(fs::file_size(Out / "MOVIE.No audio stream.mpa"), 0u);
}

// What an error leaves: the log up to the step that failed, no "Done.", the status back at
// "Ready", "Demux" enabled as the ticks say, every file closed, outputs created so far on disk.
struct Failure {
    const char* Name;
    std::function<void(RunHarness&, const fs::path& out)> Arrange;
    std::string (*ExpectedError)(const fs::path& out);
    int CreatingLines;
    const char* StateWord;
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.Name; }

class DemuxRunFailure : public DemuxRunTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(DemuxRunFailure, LeavesTheRunWhereItStopped) {
    const Failure& failure = GetParam();
    featurePart(2).write(Folder.file("MOVIE.EVO"));
    RunHarness harness(Folder.file("MOVIE.EVO").string());
    harness.Options.OutputFolder = Out.string();
    harness.Run.runDetection();
    harness.takeLines();
    failure.Arrange(harness, Out);
    const int descriptors = openDescriptors();

    try {
        harness.Run.runDemux();
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_EQ(error.what(), failure.ExpectedError(Out));
    }
    EXPECT_EQ(openDescriptors(), descriptors);
    EXPECT_EQ(linesStartingWith(harness.Log.Lines, "Creating ").size(), static_cast<std::size_t>(failure.CreatingLines));
    EXPECT_FALSE(harness.logged("Done."));
    EXPECT_EQ(harness.stoppedAt(), failure.StateWord);
    EXPECT_TRUE(harness.Run.Panel.demuxEnabled());
    for (const std::string& line : linesStartingWith(harness.Log.Lines, "Creating "))
        EXPECT_TRUE(fs::exists(line.substr(9))) << line;
}

const Failure Failures[] = {
    {"MissingSource",
     [](RunHarness& harness, const fs::path&) { std::filesystem::remove(harness.Run.source()); },
     [](const fs::path& out) {
         return "Cannot open file \"" + (out.parent_path() / "MOVIE.EVO").string() + "\": No such file or directory";
     },
     0, "Opening"},
    // A missing output folder is made; a file in its place is not replaced.
    {"OutputFolderIsAFile",
     [](RunHarness&, const fs::path& out) {
         fs::remove(out);
         writeFile(out, {});
     },
     [](const fs::path& out) { return "Cannot create output folder \"" + out.string() + "\": " + folderOverFileReason(); }, 0,
     "Opening"},
    // Two captions that differ only in characters that are replaced give one name.
    {"DuplicateName",
     [](RunHarness& harness, const fs::path&) {
         harness.Run.Panel.setCaption(Audio, 0, "EN:main");
         harness.Run.Panel.setTicked(Audio, 1, true);
         harness.Run.Panel.setCaption(Audio, 1, "EN/main");
     },
     [](const fs::path& out) {
         return "Cannot create file \"" + (out / "MOVIE.EN_main.mpa").string() + "\": already an output of this run";
     },
     2, "Opening"},
};

INSTANTIATE_TEST_SUITE_P(Errors, DemuxRunFailure, ::testing::ValuesIn(Failures),
                         [](const auto& info) { return std::string(info.param.Name); });

#ifndef _WIN32 // a file-size limit is POSIX
// A full disk, by a file size limit on this process: the failure comes from a write during the
// pass (a large video payload fills the output's buffer) or from the flush at closing.
TEST_F(DemuxRunTest, WriteFailureEndsTheRunWithEveryFileClosed) {
    struct Case {
        int Frames;
        rlim_t Limit;
    };
    const Case cases[] = {{150000, 200000}, {100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Frames);
        featurePart(c.Frames).write(Folder.file("MOVIE.EVO"));
        for (const auto& entry : fs::directory_iterator(Out)) fs::remove(entry.path());
        RunHarness harness(Folder.file("MOVIE.EVO").string());
        harness.Options.OutputFolder = Out.string();
        harness.Run.runDetection();
        harness.takeLines();
        const int descriptors = openDescriptors();

        std::string error;
        try {
            const FileSizeLimit limit(c.Limit);
            harness.Run.runDemux();
        } catch (const FileError& failure) {
            error = failure.what();
        }

        const fs::path video = Out / "MOVIE.VC-1.stream.0.mpv";
        EXPECT_EQ(error, "Cannot write file \"" + video.string() + "\": File too large");
        EXPECT_EQ(openDescriptors(), descriptors);
        EXPECT_FALSE(harness.logged("Done."));
        EXPECT_EQ(harness.stoppedAt(), "Writing stream(s)");
        EXPECT_EQ(harness.Control.CancelStates.back(), false) << "Cancel ends with the pass";
        EXPECT_EQ(fs::file_size(video), c.Limit) << "what was written stays";
        EXPECT_TRUE(fs::exists(Out / "MOVIE.Subpicture.00.sup"));
    }
}
#endif

// Cancel at the first pumping point: during the pass of a large first file, it ends at its next
// block; a first file shorter than 4 MiB has no pumping point, and the Cancel is taken before the
// second file. Either way the outputs keep what was written, there is no second file, "Done."
// and no frame line.
TEST_F(DemuxRunTest, CancelledRunSkipsTheContinuation) {
    const struct {
        const char* Name;
        int Frames;
        std::uint64_t FirstFileSize; // 0: just the packs
    } cases[] = {{"during the first file's pass", 40, 64u << 20}, {"after a first file under 4 MiB", 10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Bytes head = featurePart(c.Frames).bytes();
        writeSparse(Folder.file("FEATURE_1.EVO"), head, std::max<std::uint64_t>(c.FirstFileSize, head.size()));
        featurePart(5).write(Folder.file("FEATURE_2.EVO"));
        RunHarness harness(Folder.file("FEATURE_1.EVO").string());
        harness.Options.OutputFolder = Out.string();
        harness.Run.runDetection();
        harness.takeLines();
        harness.Control.OnPump = [&harness] { harness.Run.cancel(); };
        harness.Control.Pumps = 0;
        harness.Run.runDemux();

        EXPECT_EQ(harness.Control.Pumps, 1);
        EXPECT_EQ(harness.Log.Lines.back(), "Done.");
        EXPECT_FALSE(harness.logged("Continue on FEATURE_2.EVO"));
        EXPECT_TRUE(harness.Run.summary().CutShort);
        EXPECT_EQ(fs::file_size(Out / "FEATURE_1_2.VC-1.stream.0.mpv"), c.Frames * EvoFixture::FrameBytes);
        EXPECT_TRUE(harness.Run.Panel.demuxEnabled());
    }
}

} // namespace
} // namespace korvath::test
