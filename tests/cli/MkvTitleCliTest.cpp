// korvath-cli mkv on titles as discs hold them: a title of three parts and its chapters, a part
// cut short, folder and file names as users give them, and any text a playlist holds. Discs
// built here (each EVO 1.6 s of H.264 and E-AC-3), the files read back with mkvmerge -J.
#include "CliProcess.h"
#include "MkvDisc.h"
#include "RunTool.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <cmath>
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
    const CliResult cli = runCli({"mkv", disc.string(), "-o", out.string()});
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
    const CliResult accepted = runCli({"mkv", disc.string(), "-o", out.string(), "--accept-short"});
    ASSERT_EQ(accepted.ExitCode, 0) << accepted.Out << accepted.Err;
    EXPECT_NE(accepted.Out.find("Shorter than the title, accepted (--accept-short): the file lasts 3."), std::string::npos)
        << accepted.Out;
    const json mkv = identify(out);
    EXPECT_LT(mkv["container"]["properties"]["duration"].get<double>() / 1e9, 3.8);
    for (const long start : chapterStartsMs(out)) EXPECT_LT(start, 3800);
}

} // namespace
} // namespace korvath::test
