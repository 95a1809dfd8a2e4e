// korvath-cli xpl, and demux --xpl: the same lines as the Read XPL run, the JSON report, the
// chapter file, and outputs named after the playlist.
#include "ChapterFile.h"
#include "CliProcess.h"
#include "EvoFixture.h"
#include "RunHarness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Lines = std::vector<std::string>;

const std::string SampleXpl = KORVATH_SAMPLE_XPL;

TEST(XplCli, LogReportAndChaptersOfThePublishedPlaylist) {
    if (!fs::exists(SampleXpl)) GTEST_SKIP() << "no sample playlist at " << SampleXpl;
    TempFolder folder;
    const std::string source = "/disc/HVDVD_TS/PEVOB_1.EVO";
    RunHarness harness(source);
    harness.Run.setPlaylist(SampleXpl);
    harness.Run.runReadXpl();

    const fs::path chapters = folder.file("chapters.txt");
    const CliResult plain = runCli({"xpl", SampleXpl, "--source", source, "--chapters", chapters.string()});
    EXPECT_EQ(plain.ExitCode, 0) << plain.Err;
    EXPECT_EQ(plain.Err, "");
    EXPECT_EQ(plain.outLines(), harness.Log.Lines);
    const Bytes written = readFile(chapters);
    EXPECT_EQ(std::string(written.begin(), written.end()), chapterFileText(*harness.Run.xpl().Title));

    const CliResult report = runCli({"xpl", SampleXpl, "--source", source, "--json"});
    EXPECT_EQ(report.ExitCode, 0) << report.Err;
    EXPECT_EQ(report.Err.substr(0, report.Err.find('\n')), "Open VPLST000.XPL"); // the log goes to stderr
    const json parsed = json::parse(report.Out);
    EXPECT_EQ(parsed["title"]["name"], "Feature Presentation");
    EXPECT_EQ(parsed["title"]["duration"], "01:42:50:14");
    ASSERT_EQ(parsed["tracks"].size(), 9u);
    EXPECT_EQ(parsed["tracks"][1], json::parse(R"({"kind": "audio", "slot": 0, "box": "cbAudio00",
        "caption": "DD+.6ch.stream.00.English 5.1", "description": "English 5.1"})"));
    EXPECT_EQ(parsed["tracks"][8]["box"], "cbSub03");
    ASSERT_EQ(parsed["chapters"].size(), 29u);
    EXPECT_EQ(parsed["chapters"][1], json::parse(R"({"number": 2, "name": "Chapter 2",
        "timeBegin": "00:02:29:10", "startMs": 149316})"));
}

TEST(XplCli, Errors) {
    TempFolder folder;
    const std::string xpl = folder.file("VPLST000.XPL").string();
    const std::string text = "<Playlist><Title displayName=\"x\"><Clip src=\"FEATURE_1.MAP\"/></Title></Playlist>";
    writeFile(xpl, Bytes(text.begin(), text.end()));
    const std::string chapters = folder.file("c.txt").string();
    const fs::path menu = folder.file("MENU.EVO");
    EvoFixture fixture;
    fixture.audio(0xC0, 0x10400);
    fixture.write(menu);
    struct Case {
        Lines Args;
        int ExitCode;
        const char* ErrorStart;
    };
    const Case cases[] = {
        {{"xpl", xpl}, 2, "korvath-cli: --source is required"},
        {{"xpl", folder.file("NONE.XPL").string(), "--source", "FEATURE_1.EVO"}, 1, "korvath-cli: Cannot open file"},
        {{"xpl", xpl, "--source", "MENU.EVO", "--chapters", chapters}, 1,
         "korvath-cli: the playlist names no title that plays MENU.EVO: no chapters to write"},
        {{"xpl", xpl, "--source", "FEATURE_1.EVO", "--chapters", chapters}, 1,
         "korvath-cli: the title has no chapters: nothing to write"},
        {{"demux", menu.string(), "--xpl", xpl, "-o", folder.path().string()}, 1,
         "korvath-cli: the playlist names no title that plays MENU.EVO: no box takes a name from it"},
    };
    for (const Case& c : cases) {
        const CliResult cli = runCli(c.Args);
        EXPECT_EQ(cli.ExitCode, c.ExitCode) << c.Args.back() << cli.Err;
        EXPECT_TRUE(cli.Err.starts_with(c.ErrorStart)) << cli.Err;
    }
    EXPECT_FALSE(fs::exists(chapters));
}

// demux --xpl: the boxes carry the playlist's names after detection, --streams narrows them,
// and a hostile description stays a file name in the output folder.
TEST(XplCli, DemuxNamesOutputsAfterThePlaylist) {
    TempFolder folder;
    const fs::path out = folder.file("out");
    fs::create_directory(out);
    EvoFixture fixture;
    fixture.vc1(0x55, 10, 0x10000).audio(0xC0, 0x10400).audio(0xC1, 0x10500).subpicture(0x20, 0x10800);
    const fs::path source = folder.file("FEATURE_1.EVO");
    fixture.write(source);
    const std::string text =
        "<?xml version=\"1.0\"?>\n<Playlist>\n<MediaAttributeList>\n"
        "\t<VideoAttributeItem codec=\"VC-1\" index=\"1\"/>\n"
        "\t<AudioAttributeItem codec=\"DD+\" index=\"1\" channels=\"6\"/>\n"
        "\t<SubpictureAttributeItem codec=\"8bitRLC\" index=\"1\"/>\n</MediaAttributeList>\n"
        "<TitleSet timeBase=\"60fps\">\n<Title displayName=\"Feature\" titleDuration=\"00:01:00:00\">\n"
        "\t<PrimaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/FEATURE_1.MAP\">\n"
        "\t\t<Video mediaAttr=\"1\" track=\"1\"/>\n"
        "\t\t<Audio mediaAttr=\"1\" description=\"English\" streamNumber=\"1\"/>\n"
        "\t\t<Audio mediaAttr=\"1\" description=\"../../x\" streamNumber=\"2\"/>\n"
        "\t\t<Subtitle mediaAttr=\"1\" description=\"a/b\\c:d\" streamNumber=\"1\"/>\n"
        "\t</PrimaryAudioVideoClip>\n</Title>\n</TitleSet>\n</Playlist>\n";
    const fs::path xpl = folder.file("VPLST000.XPL");
    writeFile(xpl, Bytes(text.begin(), text.end()));

    auto outputs = [&] {
        Lines names;
        for (const auto& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const CliResult all = runCli({"demux", source.string(), "--xpl", xpl.string(), "-o", out.string()});
    EXPECT_EQ(all.ExitCode, 0) << all.Err;
    EXPECT_EQ(outputs(), (Lines{"FEATURE_1.8bitRLC.stream.00.a_b_c_d.sup", "FEATURE_1.DD+.6ch.stream.00.English.mpa",
                                "FEATURE_1.DD+.6ch.stream.01..._.._x.mpa", "FEATURE_1.VC-1.stream.0.mpv"}));
    EXPECT_EQ(readFile(out / "FEATURE_1.DD+.6ch.stream.01..._.._x.mpa"), fixture.payload(EvoFixture::privateKey(0xC1)));
    Lines around;
    for (const auto& entry : fs::directory_iterator(folder.path())) around.push_back(entry.path().filename().string());
    std::sort(around.begin(), around.end());
    EXPECT_EQ(around, (Lines{"FEATURE_1.EVO", "VPLST000.XPL", "out"}));

    for (const auto& entry : fs::directory_iterator(out)) fs::remove(entry.path());
    const CliResult some = runCli({"demux", source.string(), "--xpl", xpl.string(), "-o", out.string(),
                                   "--streams", "audio00"});
    EXPECT_EQ(some.ExitCode, 0) << some.Err;
    EXPECT_EQ(outputs(), (Lines{"FEATURE_1.DD+.6ch.stream.00.English.mpa"}));
}

} // namespace
} // namespace korvath::test
