// korvath-cli subs: a records file converted after the demux, and demux --subs convert|png.
#include "CliProcess.h"
#include "EvoFixture.h"
#include "FileBytes.h"
#include "HdSpuBuilder.h"
#include "RunTool.h"
#include "SpuBuilder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <nlohmann/json.hpp>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;

// Runs the program on subtitle files made in a temporary folder and compares exit status, log and
// written files with literal expectations. The record helper puts a ten-byte header ("SP", the
// time stamp low byte first, four zeros) before a subpicture unit; joined records make an input
// file, and text reads an output back for searching. Where a run should succeed, its status is
// asserted before its outputs are opened, so a failure shows the program's stderr rather than a
// missing file.
Bytes record(std::uint32_t pts, const Bytes& unit) {
    const Bytes header = {'S', 'P', static_cast<std::uint8_t>(pts), static_cast<std::uint8_t>(pts >> 8),
                          static_cast<std::uint8_t>(pts >> 16), static_cast<std::uint8_t>(pts >> 24), 0, 0, 0, 0};
    return join({header, unit});
}

std::string text(const fs::path& path) {
    const Bytes bytes = readFile(path);
    return {bytes.begin(), bytes.end()};
}

TEST(SubsCommand, ConvertsEachLayoutAndTheTimesFromTheVideoPts) {
    TempFolder folder;
    const Bytes dvd = buildSubpictureUnit(SpuBitmap::pattern(30, 8));
    const Bytes hd = buildHdSubpictureUnit({30, 8, std::vector<std::uint8_t>(240, 9)});
    // 0x15F90 is 90000, one second of the 90 kHz clock, so the stamps are 180000 and 270000. Less
    // the --video-pts, which is read as hexadecimal, they leave 90000 and 180000 ticks: the 1 s
    // and 2 s expected in the idx.
    writeFile(folder.file("A.Subpicture.04.sup"), join({record(0x15F90 + 90000, dvd), record(0x15F90 + 180000, dvd)}));
    writeFile(folder.file("B.Ext.Subpicture.05.sup"), record(0x15F90 + 90000, hd));

    const CliResult dvdRun = runCli({"subs", "A.Subpicture.04.sup", "-o", "out", "--video-pts", "15f90"}, folder.path());
    ASSERT_EQ(dvdRun.ExitCode, 0) << dvdRun.Err;
    const std::vector<std::string> lines = {"Converting A.Subpicture.04.sup", "Creating out/A.Subpicture.04.idx",
                                            "Creating out/A.Subpicture.04.sub", "2 subtitles.", "Done."};
    EXPECT_EQ(dvdRun.outLines(), lines);
    const std::string idx = text(folder.file("out/A.Subpicture.04.idx"));
    // The second filepos is 0x800, so the first subtitle fills one 2048-byte block of the .sub.
    EXPECT_NE(idx.find("index: 4\ntimestamp: 00:00:01:000, filepos: 000000000\ntimestamp: 00:00:02:000, filepos: 000000800\n"),
              std::string::npos)
        << idx;

    const CliResult hdRun = runCli({"subs", "B.Ext.Subpicture.05.sup", "-o", "out"}, folder.path());
    ASSERT_EQ(hdRun.ExitCode, 0) << hdRun.Err;
    const Bytes sup = readFile(folder.file("out/B.Ext.Subpicture.05.sup"));
    ASSERT_GE(sup.size(), 13u);
    // The converted file holds the stamp high byte first in bytes 2 to 5, the reverse of the input
    // record.
    EXPECT_EQ(sup[0], 'P');
    // Without --video-pts the time stamps are kept as they are.
    const std::uint32_t pts = std::uint32_t{sup[2]} << 24 | std::uint32_t{sup[3]} << 16 | std::uint32_t{sup[4]} << 8 | sup[5];
    EXPECT_EQ(pts, 0x15F90u + 90000);

    const CliResult pngRun = runCli({"subs", "B.Ext.Subpicture.05.sup", "-o", "png", "--subs", "png"}, folder.path());
    ASSERT_EQ(pngRun.ExitCode, 0) << pngRun.Err;
    const Bytes png = readFile(folder.file("png/B.Ext.Subpicture.05.0001.png"));
    ASSERT_GE(png.size(), 8u);
    // A PNG signature has one byte before its letters, hence offsets 1 to 3.
    EXPECT_EQ(Bytes(png.begin() + 1, png.begin() + 4), (Bytes{'P', 'N', 'G'}));
    EXPECT_EQ(text(folder.file("png/B.Ext.Subpicture.05.txt")),
              "# picture\tstart\tend\tx\ty\twidth\theight\tforced\n"
              "B.Ext.Subpicture.05.0001.png\t00:00:02.000\t00:00:03.001\t0\t0\t30\t8\tno\n");
}

// Without -o the converted HD file would take the name C.sup in the same folder, which is the
// input itself. Comparing the whole contents afterwards shows that the refusal came before the
// file was touched.
TEST(SubsCommand, RefusesToWriteOverItsOwnInput) {
    TempFolder folder;
    const Bytes records = record(0x1000, buildHdSubpictureUnit({4, 2, std::vector<std::uint8_t>(8, 1)}));
    writeFile(folder.file("C.sup"), records);
    const CliResult run = runCli({"subs", "C.sup"}, folder.path());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("is a source of this run"), std::string::npos) << run.Err;
    EXPECT_EQ(readFile(folder.file("C.sup")), records);
}

// Files that hold no "SP" records are refused as what they are, before the output folder is made.
TEST(SubsCommand, RefusesFilesThatHoldNoRecords) {
    TempFolder folder;
    const std::string pgsStart = "PG\x00\x01\x00\x00\x00\x00\x00\x00\x16";
    const struct Case {
        const char* Name;
        Bytes Content;
        const char* Said;
    } cases[] = {
        {"bluray.sup", Bytes(pgsStart.begin(), pgsStart.end()), "is a PGS subtitle file (.sup), not demuxed subpicture records"},
        {"movie.sub", {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01}, "is a program stream (a VobSub .sub or a VOB): demux it instead"},
        {"movie.idx", Bytes{'#', ' ', 'V', 'o', 'b', 'S', 'u', 'b', ' ', 'i', 'n', 'd', 'e', 'x', ' ', 'f', 'i', 'l', 'e', ',', ' ', 'v', '7'},
         "is a VobSub index (.idx), not demuxed subpicture records"},
        {"zeros.sup", Bytes(64, 0), "holds no subpicture records (they begin with \"SP\")"},
        {"empty.sup", Bytes{}, "is empty: it holds no subpicture records"},
    };
    for (const Case& c : cases) {
        writeFile(folder.file(c.Name), c.Content);
        const CliResult run = runCli({"subs", c.Name, "-o", "out"}, folder.path());
        EXPECT_EQ(run.ExitCode, 1) << c.Name;
        EXPECT_EQ(run.Err, std::string("korvath-cli: Cannot read file \"") + c.Name + "\": " + c.Said + "\n") << c.Name;
        EXPECT_FALSE(fs::exists(folder.file("out"))) << c.Name;
    }
}

TEST(SubsCommand, DemuxConvertsTheTickedSubpictures) {
    TempFolder folder;
    EvoFixture fixture;
    fixture.vc1(0x55, 4, 0x10000);
    writeFile(folder.file("F.EVO"), join({fixture.bytes(), PsBuilder()
                                                              .packHeader()
                                                              .subpicture(0x22, buildSubpictureUnit(SpuBitmap::pattern(16, 4)), Pts{0x10000 + 9000})
                                                              .fillPack()
                                                              .take()}));
    // The report names the files each form made; a conversion's output is only their stem.
    const std::map<std::string, std::vector<std::string>> files = {
        {"raw", {"F.Subpicture.02.sup"}}, {"convert", {"F.Subpicture.02.idx", "F.Subpicture.02.sub"}}, {"png", {"F.Subpicture.02.txt"}}};
    for (const auto& [form, made] : files) {
        const CliResult run = runCli({"demux", "F.EVO", "-o", form, "--streams", "sub02", "--subs", form, "--json"}, folder.path());
        ASSERT_EQ(run.ExitCode, 0) << form << ": " << run.Err;
        const nlohmann::json report = nlohmann::json::parse(run.Out);
        std::vector<std::string> reported;
        for (const nlohmann::json& stream : report["streams"])
            if (stream["kind"] == "subpicture")
                for (const nlohmann::json& file : stream["files"]) {
                    reported.push_back(fs::path(file.get<std::string>()).filename().string());
                    EXPECT_TRUE(fs::exists(folder.file(file.get<std::string>()))) << file;
                }
        EXPECT_EQ(reported, made) << form;
    }
    EXPECT_TRUE(fs::exists(folder.file("raw/F.Subpicture.02.sup")));
    EXPECT_NE(text(folder.file("convert/F.Subpicture.02.idx")).find("index: 2\ntimestamp: 00:00:00:100,"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder.file("png/F.Subpicture.02.0001.png")));
}

// Subpicture units as a VOB may carry them: one in two packets that each have a PTS, one in a
// packet without a PTS after it, and a stream whose first unit has none; an HD DVD stream the
// same way. The .idx and .sup times as ffprobe reads them: the split unit whole at its first
// PTS, the unit without one when the unit before it stops, nothing at 0.
TEST(SubsCommand, DemuxTimesUnitsWithoutAPtsOfTheirOwn) {
    if (!toolAvailable("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
    TempFolder folder;
    EvoFixture fixture;
    constexpr std::uint64_t video = 0x10000, second = 90000;
    fixture.vc1(0x55, 4, video);
    const Bytes a = buildSubpictureUnit(SpuBitmap::pattern(16, 4));
    const Bytes b = buildSubpictureUnit(SpuBitmap::pattern(40, 10)); // shows 88 x 1024 ticks
    const Bytes bHead(b.begin(), b.begin() + 40), bRest(b.begin() + 40, b.end());
    const Bytes hd = buildHdSubpictureUnit({4, 2, std::vector<std::uint8_t>(8, 9)}); // shows 88 x 1024 ticks
    const Bytes hdHead(hd.begin(), hd.begin() + 4), hdRest(hd.begin() + 4, hd.end());
    PsBuilder subs;
    subs.packHeader()
        .subpicture(0x23, a) // before the stream's first time stamp
        .subpicture(0x22, a, Pts{video + second})
        .subpicture(0x22, bHead, Pts{video + 2 * second})
        .subpicture(0x22, bRest, Pts{video + 2 * second + 45000})
        .subpicture(0x22, a)
        .subpicture(0x23, a, Pts{video + second})
        .fillPack()
        .packHeader()
        .subpicture(0x61, hdHead, Pts{video + second}) // its size field split over two packets
        .subpicture(0x61, hdRest, Pts{video + second + 45000})
        .fillPack()
        .packHeader()
        .subpicture(0x61, hd) // no PTS: after the unit before
        .fillPack();
    writeFile(folder.file("V.EVO"), join({fixture.bytes(), subs.take()}));

    const CliResult run =
        runCli({"demux", "V.EVO", "-o", "out", "--streams", "sub01,sub02,sub03", "--subs", "convert"}, folder.path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<std::string> notes = {
        "Ext.Subpicture.01: 1 unit without a time stamp of its own, shown when the unit before ends",
        "Subpicture.02: 1 unit without a time stamp of its own, shown when the unit before ends",
        "Subpicture.03: 1 unit before the stream's first time stamp, left out (no time to show it at)"};
    for (const std::string& note : notes) EXPECT_NE(run.Out.find(note + "\n"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find("is skipped"), std::string::npos) << run.Out;

    const auto times = [&](const std::string& idx) {
        const ToolRun probe = runTool({"ffprobe", "-v", "error", "-show_entries", "packet=pts_time", "-of", "csv=p=0",
                                       folder.file("out/" + idx).string()});
        EXPECT_TRUE(probe.ok()) << probe.Errors;
        return probe.Output;
    };
    EXPECT_EQ(times("V.Subpicture.02.idx"), "1.000000\n2.000000\n3.001000\n");
    EXPECT_EQ(times("V.Subpicture.03.idx"), "1.000000\n");
    // PGS: each display set's segments at its start, the clearing set at its stop.
    std::string sets = times("V.Ext.Subpicture.01.sup");
    std::istringstream lines(sets);
    std::vector<std::string> distinct;
    for (std::string line; std::getline(lines, line);)
        if (distinct.empty() || distinct.back() != line) distinct.push_back(line);
    EXPECT_EQ(distinct, (std::vector<std::string>{"1.000000", "2.001244", "3.002489"})) << sets;
}

} // namespace
} // namespace korvath::test
