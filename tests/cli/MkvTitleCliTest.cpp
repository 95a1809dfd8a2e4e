// korvath-cli mkv on titles as discs hold them: a title of three parts and its chapters, a part
// cut short, folder and file names as users give them, and any text a playlist holds. Discs
// built here (each EVO 1.6 s of H.264 and E-AC-3), the files read back with mkvmerge -J.
#include "CliProcess.h"
#include "FileBytes.h"
#include "MkvDisc.h"
#include "RunTool.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <sstream>
#include <nlohmann/json.hpp>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

bool toolsAvailable() {
    try {
        return toolAvailable("ffmpeg") && runTool({"mkvmerge", "--version"}).ok();
    } catch (const std::runtime_error&) {
        return false;
    }
}

json identify(const fs::path& mkv) {
    const ToolRun run = runTool({"mkvmerge", "-J", fs::absolute(mkv).string()});
    EXPECT_TRUE(run.ok()) << run.Errors;
    return json::parse(run.Output, nullptr, false);
}

// The chapters' starts in milliseconds, as mkvextract reads them from the file.
std::vector<long> chapterStartsMs(const fs::path& mkv) {
    const ToolRun run = runTool({"mkvextract", fs::absolute(mkv).string(), "chapters", "--simple", "-"});
    std::vector<long> starts;
    std::istringstream lines(run.Output);
    for (std::string line; std::getline(lines, line);) {
        // CHAPTER01=00:00:01.000
        const std::size_t eq = line.find('=');
        if (line.find("NAME") != std::string::npos || eq == std::string::npos || line.size() < eq + 13) continue;
        const std::string clock = line.substr(eq + 1);
        starts.push_back(std::stol(clock.substr(0, 2)) * 3600000 + std::stol(clock.substr(3, 2)) * 60000 +
                         std::lround(std::stod(clock.substr(6)) * 1000));
    }
    return starts;
}

// Chapters over the whole title, on its time line: the scaled form of a disc's 0, 10, 20, 35
// and 40 s over FEATURE_1 + FEATURE_2 + OTHER.EVO.
const std::vector<std::string> ThreePartChapters{"00:00:00:00", "00:00:01:00", "00:00:02:00", "00:00:03:12", "00:00:04:00"};
const std::vector<long> ThreePartChapterMs{0, 1000, 2000, 3480, 4000};

TEST(MkvTitleCli, AThreePartTitlesChaptersAreOnTheTitlesTimeLine) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg and MKVToolNix";
    TempFolder folder;
    HdTitleDisc form;
    form.Chapters = ThreePartChapters;
    const fs::path disc = writeHdTitleDisc(folder.file("disc"), form), out = folder.file("three.mkv");
    const CliResult cli = runCli({"mkv", disc.string(), "-o", out.string()});
    ASSERT_EQ(cli.ExitCode, 0) << cli.Out << cli.Err;
    EXPECT_NE(cli.Err.find("checked: 2 tracks and 5 chapters as asked"), std::string::npos) << cli.Err;
    const json mkv = identify(out);
    ASSERT_EQ(mkv["chapters"].size(), 1u);
    EXPECT_EQ(mkv["chapters"][0]["num_entries"], 5);
    const std::vector<long> starts = chapterStartsMs(out);
    ASSERT_EQ(starts.size(), ThreePartChapterMs.size());
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], ThreePartChapterMs[i], 1) << "chapter " << i + 1;
}

// The second file cut to a tenth: the file made is about 1.4 s shorter than the title. The check
// fails naming both lengths and the chapters past the end, the file kept as .partial; with
// --accept-short it passes, the chapters past the end passed over in the log.
TEST(MkvTitleCli, AFileShorterThanItsTitleFailsTheCheckUnlessAccepted) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg and MKVToolNix";
    TempFolder folder;
    HdTitleDisc form;
    form.Chapters = ThreePartChapters;
    form.Cut = {{1, 0.1}};
    const fs::path disc = writeHdTitleDisc(folder.file("disc"), form), out = folder.file("short.mkv");
    const CliResult cli = runCli({"mkv", "--muxer", "mkvmerge", disc.string(), "-o", out.string()});
    EXPECT_EQ(cli.ExitCode, 1) << cli.Out << cli.Err;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(fs::exists(out.string() + ".partial"));
    EXPECT_NE(cli.Err.find("check: the file lasts 3."), std::string::npos) << cli.Err;
    EXPECT_NE(cli.Err.find(", the title 4.80 s: "), std::string::npos) << cli.Err;
    EXPECT_NE(cli.Err.find("check: the chapter at 4.00 s lies past the file's end"), std::string::npos) << cli.Err;
    EXPECT_NE(cli.Err.find("the check failed: the file stays \"" + out.string() + ".partial\""), std::string::npos) << cli.Err;
    EXPECT_NE(cli.Out.find("Chapter 5 passed over: 00:00:04:00 is past the end of the file made"), std::string::npos) << cli.Out;

    fs::remove_all(out.string() + ".work");
    fs::remove(out.string() + ".partial");
    const CliResult accepted = runCli({"mkv", "--muxer", "mkvmerge", disc.string(), "-o", out.string(), "--accept-short"});
    ASSERT_EQ(accepted.ExitCode, 0) << accepted.Out << accepted.Err;
    EXPECT_NE(accepted.Out.find("Shorter than the title, accepted (--accept-short): the file lasts 3."), std::string::npos)
        << accepted.Out;
    const json mkv = identify(out);
    EXPECT_LT(mkv["container"]["properties"]["duration"].get<double>() / 1e9, 3.8);
    for (const long start : chapterStartsMs(out)) EXPECT_LT(start, 3800);
}

// Folders and names as users give them, each made into a checked file: the feature of a folder
// without a playlist, HVDVD_TS/ with its separator, a disc copied with lower-case names and named
// by its first file, an output folder yet to be made, and the work folder a dry run left.
TEST(MkvTitleCli, FoldersAndNamesAsUsersGiveThem) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg and MKVToolNix";
    TempFolder folder;
    HdTitleDisc upper;
    upper.Files = {"FEATURE_1.EVO", "FEATURE_2.EVO"};
    upper.Chapters = {"00:00:00:00", "00:00:02:00"};
    HdTitleDisc lower = upper;
    lower.Files = {"feature_1.evo", "feature_2.evo"};
    lower.VideoFolder = "hvdvd_ts";
    lower.PlaylistFolder = "adv_obj";
    lower.PlaylistName = "vplst000.xpl";
    HdTitleDisc basic = upper;
    basic.PlaylistName.clear();
    const fs::path disc = writeHdTitleDisc(folder.file("disc"), upper);
    const fs::path copied = writeHdTitleDisc(folder.file("copied"), lower);
    const fs::path bare = writeHdTitleDisc(folder.file("basic"), basic);
    struct Case {
        const char* What;
        std::string Input;
        std::string Output;
        std::size_t Chapters;
        std::string Said; // in the log
    } cases[] = {
        {"a folder without a playlist", bare.string(), folder.file("basic.mkv").string(), 0,
         "holds no ADV_OBJ/VPLST000.XPL: its feature is FEATURE_1.EVO with FEATURE_2.EVO"},
        {"HVDVD_TS/", (disc / "HVDVD_TS").string() + "/", folder.file("slash.mkv").string(), 2, "Muxing"},
        {"lower-case names", (copied / "hvdvd_ts" / "feature_1.evo").string(), folder.file("lower.mkv").string(), 2, "Muxing"},
        {"a lower-case playlist", (copied / "adv_obj" / "vplst000.xpl").string(), folder.file("lowerxpl.mkv").string(), 2, "Muxing"},
        {"an output folder to be made", disc.string(), folder.file("new/deeper/made.mkv").string(), 2, "Muxing"},
        {"into a folder to be made", disc.string(), folder.file("newer").string() + "/", 2, "Muxing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const CliResult cli = runCli({"mkv", "--muxer", "mkvmerge", c.Input, "-o", c.Output});
        ASSERT_EQ(cli.ExitCode, 0) << cli.Out << cli.Err;
        EXPECT_NE(cli.Out.find(c.Said), std::string::npos) << cli.Out;
        EXPECT_NE(cli.Err.find("checked: 2 tracks and " + std::to_string(c.Chapters) + " chapters as asked"), std::string::npos)
            << cli.Err;
        const fs::path made = c.Output.ends_with('/') ? fs::path(c.Output) / "Feature.mkv" : fs::path(c.Output);
        const json mkv = identify(made);
        ASSERT_EQ(mkv["tracks"].size(), 2u);
        // The playlist's language, not "und": the title was found.
        EXPECT_EQ(mkv["tracks"][1]["properties"]["language_ietf"], c.Chapters ? "en" : "und");
    }

    // A dry run's work folder is replaced by the run after it; a folder Korvath did not make is refused.
    const fs::path out = folder.file("again.mkv");
    ASSERT_EQ(runCli({"mkv", disc.string(), "-o", out.string(), "--dry-run"}).ExitCode, 0);
    const CliResult after = runCli({"mkv", "--muxer", "mkvmerge", disc.string(), "-o", out.string()});
    EXPECT_EQ(after.ExitCode, 0) << after.Err;
    EXPECT_NE(after.Out.find("The work folder " + out.string() + ".work of an earlier run is replaced"), std::string::npos)
        << after.Out;
    EXPECT_FALSE(fs::exists(out.string() + ".work"));
    const fs::path foreign = folder.file("foreign.mkv");
    fs::create_directories(foreign.string() + ".work");
    writeFile(foreign.string() + ".work/mine.txt", Bytes{'x'});
    const CliResult refused = runCli({"mkv", "--muxer", "mkvmerge", disc.string(), "-o", foreign.string()});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_NE(refused.Err.find("exists (left by an earlier run?): remove it first"), std::string::npos) << refused.Err;
    EXPECT_TRUE(fs::exists(foreign.string() + ".work/mine.txt"));
}

// Any text a disc holds makes a checked file, the output named after the title in the current
// folder: names mkvmerge would read as its own syntax, bytes that are no UTF-8 in the title, a
// description and an EVO name, a title too long for a file name, languages mkvmerge does not know.
TEST(MkvTitleCli, AnyTextADiscHoldsGetsThrough) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg and MKVToolNix";
    struct Case {
        const char* What;
        std::function<void(HdTitleDisc&)> Form;
        std::string File;      // the file made
        std::string TrackName; // the audio track's, as mkvmerge -J reads it
        std::string Language;
        std::string Said;      // in the log
    } cases[] = {
        {"+plus", [](HdTitleDisc& d) { d.Name = "+plus"; }, "+plus.mkv", "English", "en", "Muxing"},
        {"=eq", [](HdTitleDisc& d) { d.Name = "=eq"; }, "=eq.mkv", "English", "en", "Muxing"},
        {"@at", [](HdTitleDisc& d) { d.Name = "@at"; }, "@at.mkv", "English", "en", "Muxing"},
        {"no UTF-8",
         [](HdTitleDisc& d) {
             d.Name = "Caf\xE9";
             d.Description = "Fran\xE7" "ais";
             d.Files = {"F\xC9TE.EVO"};
         },
         "Caf\xC3\xA9.mkv", "Fran\xC3\xA7" "ais", "en", ": mkvmerge reads file names as UTF-8"},
        {"a long title", [](HdTitleDisc& d) { d.Name = std::string(300, 'x') + "/\x01"; }, std::string(200, 'x') + ".mkv", "English",
         "en", "Muxing"},
        {"zzz:00", [](HdTitleDisc& d) { d.Langcode = "zzz:00"; }, "Feature.mkv", "English", "und",
         "The language \"zzz\" of English is not one mkvmerge knows: it is und"},
        {"xx:00", [](HdTitleDisc& d) { d.Langcode = "xx:00"; }, "Feature.mkv", "English", "und",
         "The language \"xx\" of English is not one mkvmerge knows: it is und"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempFolder folder;
        HdTitleDisc form;
        form.Files = {"FEATURE_1.EVO"};
        c.Form(form);
        const fs::path disc = writeHdTitleDisc(folder.file("disc"), form);
        const CliResult cli = runCli({"mkv", "--muxer", "mkvmerge", disc.string()}, folder.path());
        ASSERT_EQ(cli.ExitCode, 0) << cli.Out << cli.Err;
        EXPECT_NE(cli.Out.find(c.Said), std::string::npos) << cli.Out;
        EXPECT_NE(cli.Err.find("checked: 2 tracks and 1 chapters as asked"), std::string::npos) << cli.Err;
        const fs::path made = folder.file(c.File);
        ASSERT_TRUE(fs::exists(made)) << cli.Err;
        EXPECT_FALSE(fs::exists(made.string() + ".partial"));
        const json mkv = identify(made);
        ASSERT_EQ(mkv["tracks"].size(), 2u);
        EXPECT_EQ(mkv["tracks"][1]["properties"].value("track_name", ""), c.TrackName);
        EXPECT_EQ(mkv["tracks"][1]["properties"]["language_ietf"], c.Language);
    }
}

} // namespace
} // namespace korvath::test
