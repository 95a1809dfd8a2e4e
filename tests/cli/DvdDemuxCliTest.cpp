// korvath-cli read and demux of a VOB in a DVD folder (the dvdauthor/spumux fixture): the IFO's
// palette in the converted subtitles, each stream's language, and demux --title N reading the
// title's cells alone; a VOB without its IFO, and a damaged IFO.
#include "CliProcess.h"
#include "DvdChains.h"
#include "DvdDisc.h"
#include "DvdFixture.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string text(const fs::path& path) {
    const Bytes bytes = readFile(path);
    return {bytes.begin(), bytes.end()};
}

// The .idx's "palette:" line.
std::string paletteLine(const fs::path& idx) {
    const std::string all = text(idx);
    const auto at = all.find("palette: ");
    return at == std::string::npos ? std::string() : all.substr(at, all.find('\n', at) - at);
}

std::string paletteLineOf(const std::array<Rgba, 16>& colours) {
    std::string line = "palette: ";
    for (std::size_t i = 0; i < colours.size(); ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", colours[i].R, colours[i].G, colours[i].B);
        line += (i ? ", " : "") + std::string(hex);
    }
    return line;
}

long countOf(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

// The language --json gives the stream of this kind and code ("null" when none).
std::string languageOf(const json& report, const std::string& kind, int code) {
    for (const json& stream : report["streams"])
        if (stream["kind"] == kind && stream["code"] == code) return stream["language"].dump();
    return "no such stream";
}

TEST(DvdDemuxCli, SubtitlesTakeThePaletteOfTheTitleThatPlaysTheVob) {
    TempFolder folder;
    const fs::path vob = dvdFixture() / "VTS_01_1.VOB";
    const CliResult run = runCli({"demux", vob.string(), "-o", "out", "--subs", "convert", "--json"}, folder.path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // Title 1 is the longest that plays VTS_01_1.VOB; its palette is the authored one.
    const disc::DvdDisc disc = disc::readDvdDisc(dvdFixture().string());
    const std::string expected = paletteLineOf(disc.Titles[0].Palette);
    for (const char* idx : {"out/VTS_01_1.Subpicture.00.idx", "out/VTS_01_1.Subpicture.01.idx"})
        EXPECT_EQ(paletteLine(folder.file(idx)), expected) << idx;
    // As authored in palette.rgb (the YCrCb round trip moves a channel by one at most).
    std::ifstream authored(dvdFixtureSource("palette.rgb"));
    std::string rgb;
    for (std::size_t i = 0; i < 16 && authored >> rgb; ++i) {
        const auto channel = [&](int at) { return std::stoi(rgb.substr(static_cast<std::size_t>(at) * 2, 2), nullptr, 16); };
        const Rgba& got = disc.Titles[0].Palette[i];
        EXPECT_LE(std::abs(channel(0) - got.R) + std::abs(channel(1) - got.G) + std::abs(channel(2) - got.B), 3) << i;
    }
    // Said once for both streams, before the first of their files.
    const std::vector<std::string> log = CliResult{0, run.Err, {}}.outLines();
    EXPECT_EQ(countOf(log, "Subpicture colours: the palette of title 1 in VTS_01_0.IFO"), 1) << run.Err;

    const json report = json::parse(run.Out);
    EXPECT_EQ(languageOf(report, "audio", 0x80), "\"en\"");
    EXPECT_EQ(languageOf(report, "audio", 0x81), "\"de\"");
    EXPECT_EQ(languageOf(report, "subpicture", 0x20), "\"fr\"");
    EXPECT_EQ(languageOf(report, "subpicture", 0x21), "\"en\"");
    EXPECT_EQ(languageOf(report, "video", 0xE0), "null");
}

TEST(DvdDemuxCli, ReadNamesTheLanguagesOfEveryTitleSet) {
    // Title set 2 (title 3): French and English audio, French subtitles in a wide stream.
    const struct {
        const char* Vob;
        std::vector<std::tuple<const char*, int, const char*>> Languages;
    } cases[] = {
        {"VTS_01_1.VOB", {{"audio", 0x80, "\"en\""}, {"audio", 0x81, "\"de\""}, {"subpicture", 0x20, "\"fr\""}, {"subpicture", 0x21, "\"en\""}}},
        {"VTS_02_1.VOB", {{"audio", 0x80, "\"fr\""}, {"audio", 0x81, "\"en\""}, {"subpicture", 0x20, "\"fr\""}}},
    };
    for (const auto& c : cases) {
        const CliResult run = runCli({"read", (dvdFixture() / c.Vob).string(), "--json"});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const json report = json::parse(run.Out);
        for (const auto& [kind, code, language] : c.Languages) EXPECT_EQ(languageOf(report, kind, code), language) << c.Vob << " " << code;
    }
}

TEST(DvdDemuxCli, AVobWithoutItsIfoTakesTheFixedTableAndSaysSoOnce) {
    TempFolder folder;
    fs::copy_file(dvdFixture() / "VTS_01_1.VOB", folder.file("VTS_01_1.VOB"));
    const CliResult run = runCli({"demux", "VTS_01_1.VOB", "-o", "out", "--subs", "png", "--json"}, folder.path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(countOf(CliResult{0, run.Err, {}}.outLines(),
                      "Subpicture colours: the fixed 16-colour table (no IFO file for VTS_01_1.VOB)"), 1) << run.Err;
    EXPECT_EQ(languageOf(json::parse(run.Out), "audio", 0x80), "null");
}

// The pictures take the IFO's palette too, said as for the VobSub form.
TEST(DvdDemuxCli, PicturesSayTheIfoTheirColoursCameFrom) {
    TempFolder folder;
    const CliResult run = runCli({"demux", (dvdFixture() / "VTS_01_1.VOB").string(), "-o", "out", "--subs", "png"}, folder.path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(countOf(run.outLines(), "Subpicture colours: the palette of title 1 in VTS_01_0.IFO"), 1) << run.Out;
    EXPECT_TRUE(fs::exists(folder.file("out/VTS_01_1.Subpicture.00.0001.png"))) << run.Out;
}

// demux --title N reads the title's cells alone: its outputs are those of a file made of the
// cells' bytes in play order.
TEST(DvdDemuxCli, ATitleIsItsCellsAlone) {
    const disc::DvdDisc disc = disc::readDvdDisc(dvdFixture().string());
    for (const int number : {1, 2, 3}) {
        SCOPED_TRACE(number);
        TempFolder folder;
        Bytes cells;
        for (const disc::DvdCell& cell : disc::cellsOfAngle(disc.Titles[static_cast<std::size_t>(number - 1)])) {
            for (const SourceRange& range : cell.Ranges) {
                const Bytes file = readFile(range.Path);
                cells.insert(cells.end(), file.begin() + static_cast<std::ptrdiff_t>(range.First),
                             file.begin() + static_cast<std::ptrdiff_t>(range.First + *range.Bytes));
            }
        }
        writeFile(folder.file("cells.mpg"), cells);
        const CliResult whole = runCli({"demux", "cells.mpg", "-o", "cells", "--json"}, folder.path());
        ASSERT_EQ(whole.ExitCode, 0) << whole.Err;
        const CliResult title = runCli({"demux", (dvdFixture() / "VTS_01_1.VOB").string(), "--title", std::to_string(number),
                                        "-o", "title", "--json"}, folder.path());
        ASSERT_EQ(title.ExitCode, 0) << title.Err;
        const json cellsReport = json::parse(whole.Out), titleReport = json::parse(title.Out);
        ASSERT_EQ(cellsReport["streams"].size(), titleReport["streams"].size());
        for (std::size_t i = 0; i < titleReport["streams"].size(); ++i) {
            const json& a = cellsReport["streams"][i];
            const json& b = titleReport["streams"][i];
            EXPECT_EQ(a["code"], b["code"]);
            EXPECT_EQ(a["frames"], b["frames"]);
            const std::string name = fs::path(b["output"].get<std::string>()).filename().string();
            EXPECT_EQ(name, "VTS_01_1.title" + std::to_string(number) + "." + a["caption"].get<std::string>() +
                                fs::path(a["output"].get<std::string>()).extension().string());
            EXPECT_EQ(readFile(folder.path() / a["output"].get<std::string>()), readFile(folder.path() / b["output"].get<std::string>()))
                << name;
        }
    }
}

TEST(DvdDemuxCli, ADamagedIfoIsNamed) {
    TempFolder folder;
    const fs::path videoTs = copyDvdFixture(folder);
    fs::resize_file(videoTs / "VTS_01_0.IFO", 1000);
    fs::resize_file(videoTs / "VTS_01_0.BUP", 1000);
    const std::string vob = (videoTs / "VTS_01_1.VOB").string();
    // Without a title asked for, the demux is made, the IFO named, and the fixed table taken.
    const CliResult run = runCli({"demux", vob, "-o", "out", "--subs", "convert"}, folder.path());
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Err.find("VTS_01_0.IFO\" cannot be read"), std::string::npos) << run.Err;
    EXPECT_NE(run.Out.find("Subpicture colours: the fixed 16-colour table"), std::string::npos) << run.Out;
    // A title asked for: the error, and nothing made.
    const CliResult titled = runCli({"demux", vob, "--title", "1", "-o", "titled"}, folder.path());
    EXPECT_EQ(titled.ExitCode, 1);
    EXPECT_NE(titled.Err.find("VTS_01_0.IFO\" cannot be read"), std::string::npos) << titled.Err;
    EXPECT_FALSE(fs::exists(folder.file("titled")));
    // A VOB with no IFO beside it, and a title asked for.
    fs::copy_file(vob, folder.file("VTS_01_1.VOB"));
    const CliResult lone = runCli({"demux", "VTS_01_1.VOB", "--title", "1", "-o", "lone"}, folder.path());
    EXPECT_EQ(lone.ExitCode, 1);
    EXPECT_NE(lone.Err.find("--title 1: "), std::string::npos) << lone.Err;
    EXPECT_NE(lone.Err.find("VIDEO_TS.IFO"), std::string::npos) << lone.Err;
    EXPECT_FALSE(fs::exists(folder.file("lone")));
}

} // namespace
} // namespace korvath::test
