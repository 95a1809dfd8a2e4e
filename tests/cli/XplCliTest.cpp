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

// Runs korvath-cli as a child process and checks its exit code, stdout, stderr and written files
// for the commands that take a playlist. The first test compares the child with a run of the same
// playlist through the in-process harness, and the second goes through a table of refused command
// lines. The third writes an EVO and a playlist of its own, then demuxes and rebuilds them into
// one folder. Those runs share the folder, so each listing of it depends on what the earlier runs
// left and on the clean-ups between them.
const std::string SampleXpl = KORVATH_SAMPLE_XPL;

// The harness run comes first because its log lines and title are the expected values for the
// child. The playlist is then read four more ways: plain with a chapter file, as JSON, as JSON for
// the second file, and as a list.
TEST(XplCli, LogReportAndChaptersOfThePublishedPlaylist) {
    // The playlist is looked up when the test runs, so a checkout without it reports a skip
    // instead of a failure.
    if (!fs::exists(SampleXpl)) GTEST_SKIP() << "no sample playlist at " << SampleXpl;
    TempFolder folder;
    // The test puts no file at this path. For these runs the source is a name that picks the title
    // and the file within it.
    const std::string source = "/disc/HVDVD_TS/PEVOB_1.EVO";
    RunHarness harness(source);
    harness.Run.setPlaylist(SampleXpl);
    harness.Run.runReadXpl();

    const fs::path chapters = folder.file("chapters.txt");
    const CliResult plain = runCli({"xpl", SampleXpl, "--source", source, "--chapters", chapters.string()});
    EXPECT_EQ(plain.ExitCode, 0) << plain.Err;
    // Without --json the log belongs on stdout, so a clean run leaves stderr empty. The next check
    // then compares stdout line by line with the harness's log.
    EXPECT_EQ(plain.Err, "");
    EXPECT_EQ(plain.outLines(), harness.Log.Lines);
    const Bytes written = readFile(chapters);
    // The expected text is built from the harness's title, so this checks that the command writes
    // the same chapters, not how chapterFileText lays them out.
    EXPECT_EQ(std::string(written.begin(), written.end()), chapterFileText(*harness.Run.xpl().Title));

    const CliResult report = runCli({"xpl", SampleXpl, "--source", source, "--json"});
    EXPECT_EQ(report.ExitCode, 0) << report.Err;
    EXPECT_EQ(report.Err.substr(0, report.Err.find('\n')), "Open VPLST000.XPL"); // the log goes to stderr
    // The parse is also a check: a log line that strayed onto stdout would make it throw, since
    // stdout must hold the JSON alone.
    const json parsed = json::parse(report.Out);
    EXPECT_EQ(parsed["title"]["name"], "Feature Presentation");
    EXPECT_EQ(parsed["title"]["duration"], "01:42:50:14");
    // This has to stop the test when it fails, because the json is const and indexing a const
    // array past its end is undefined in nlohmann. The nine tracks are 1 video, 4 audio and 4
    // subtitle, in that order, so index 1 is the first audio track and index 8 the fourth
    // subtitle.
    ASSERT_EQ(parsed["tracks"].size(), 9u);
    EXPECT_EQ(parsed["title"]["number"], 1);
    // 01:42:50:14 is 6170 s * 60 + 14 = 370214 frames, and 370214 * 1001 / 60000 = 6176.4036 s,
    // given to the millisecond. Counting at a flat 60 frames a second would give 6170.233.
    EXPECT_EQ(parsed["title"]["duration_s"], 6176.404); // 370214 frames at 60000/1001
    EXPECT_EQ(parsed["title"]["files"], json::parse(R"(["PEVOB_1.EVO", "PEVOB_2.EVO"])"));
    ASSERT_EQ(parsed["tracks"].size(), 9u);
    // The whole object is compared, so a key added to or dropped from the report fails here; the
    // order of the keys does not matter.
    EXPECT_EQ(parsed["tracks"][1], json::parse(R"({"kind": "audio", "slot": 0, "box": "cbAudio00",
        "caption": "DD+.6ch.stream.00.English 5.1", "description": "English 5.1", "language": "en"})"));
    EXPECT_EQ(parsed["tracks"][2]["language"], "fr");
    EXPECT_EQ(parsed["tracks"][8]["box"], "cbSub03");
    EXPECT_EQ(parsed["tracks"][8]["language"], "es");
    ASSERT_EQ(parsed["chapters"].size(), 29u);
    // 00:02:29:10 is 149 * 60 + 10 = 8950 frames, or 149315.83 ms, which rounds up to 149316.
    // start_s is the same rounded value in seconds.
    EXPECT_EQ(parsed["chapters"][1], json::parse(R"({"number": 2, "name": "Chapter 2",
        "timeBegin": "00:02:29:10", "startMs": 149316, "start_s": 149.316})"));

    // --source PEVOB_2.EVO: the chapters of the second file, from its own start; the others are
    // said on stderr and in the log.
    const CliResult second = runCli({"xpl", SampleXpl, "--source", "PEVOB_2.EVO", "--json"});
    // Chapters that are passed over are a notice and not an error, so the exit code stays 0.
    EXPECT_EQ(second.ExitCode, 0) << second.Err;
    const json secondReport = json::parse(second.Out);
    // Chapters 14 to 29 are left, which makes 16. They keep the names they have in the title and
    // are not counted again from 1.
    ASSERT_EQ(secondReport["chapters"].size(), 16u);
    EXPECT_EQ(secondReport["chapters"][0]["name"], "Chapter 14");
    // timeBegin stays on the title's time line, while startMs below is counted from the start of
    // the second file.
    EXPECT_EQ(secondReport["chapters"][0]["timeBegin"], "00:45:18:20");
    // The two times are 163100 and 160290 frames; the 2810 between them last 46880.17 ms, rounded
    // to 46880.
    EXPECT_EQ(secondReport["chapters"][0]["startMs"], 46880); // 00:45:18:20 less 00:44:31:30 at 60000/1001
    // The leading newline ties the match to the start of a line. That keeps this notice apart from
    // the bare log line checked next, which has the same words without the program's name.
    EXPECT_NE(second.Err.find("\nkorvath-cli: Chapter 13 passed over: 00:41:51:10 is before PEVOB_2.EVO begins, at 00:44:31:30\n"),
              std::string::npos) << second.Err;
    EXPECT_NE(second.Err.find("\nChapter 13 passed over: 00:41:51:10 is before PEVOB_2.EVO begins"), std::string::npos);

    // --list: every title after the log.
    const CliResult list = runCli({"xpl", SampleXpl, "--list"});
    EXPECT_EQ(list.ExitCode, 0) << list.Err;
    // No --source is given here: listing covers the titles whatever they play. The list follows
    // "Done.", so the log part keeps the form it has in a plain run.
    EXPECT_EQ(list.outLines(), (Lines{"Open VPLST000.XPL", "Filesize: 5375 bytes", "Done.",
                                      "Title 1: \"Feature Presentation\", 01:42:50:14, plays PEVOB_1.EVO PEVOB_2.EVO; "
                                      "1 video, 4 audio, 4 subtitle tracks; 29 chapters"}));
}

// Exit code 2 stands for a command line that is wrong in itself, such as a missing --source or a
// title number of 0. Exit code 1 stands for a run that began and could not finish, such as a title
// number the playlist does not reach.
TEST(XplCli, Errors) {
    TempFolder folder;
    const std::string xpl = folder.file("VPLST000.XPL").string();
    // The text is 79 bytes long, the size the expected logs below quote, so a change here has to
    // be carried into them. Its one title plays FEATURE_1 and has no chapters.
    const std::string text = "<Playlist><Title displayName=\"x\"><Clip src=\"FEATURE_1.MAP\"/></Title></Playlist>";
    writeFile(xpl, Bytes(text.begin(), text.end()));
    const std::string chapters = folder.file("c.txt").string();
    // A real EVO with one audio stream, which the playlist does not name. The demux cases can thus
    // only fail over their options or the title, not over the source.
    const fs::path menu = folder.file("MENU.EVO");
    EvoFixture fixture;
    fixture.audio(0xC0, 0x10400);
    fixture.write(menu);
    struct Case {
        Lines Args;
        int ExitCode;
        std::string ErrorStart; // stderr, or stdout and then stderr when the log is on stdout
    };
    // Files named for a playlist that are none: refused as what they are, never "Done.".
    Bytes ifo(2048, 0);
    const std::string ifoStart = "DVDVIDEO-VMG";
    // Only the first 12 bytes are set and the rest of the 2048 stay zero, so the refusal has to
    // come from how the file begins.
    std::copy(ifoStart.begin(), ifoStart.end(), ifo.begin());
    writeFile(folder.file("VIDEO_TS.IFO"), ifo);
    const std::string note = "Not a playlist.\n";
    writeFile(folder.file("NOTE.XPL"), Bytes(note.begin(), note.end()));
    const std::string ifoPath = folder.file("VIDEO_TS.IFO").string(), notePath = folder.file("NOTE.XPL").string();
    // The FEATURE_10.EVO row guards the name match: FEATURE_1 is a prefix of it and must not count
    // as the same file. FEATURE_1.EVO itself does match the clip's FEATURE_1.MAP, so the rows
    // using it get past the title's choice and fail later.
    const Case cases[] = {
        {{"xpl", xpl}, 2, "korvath-cli: --source is required"},
        {{"xpl", ifoPath, "--list"}, 1,
         "Open VIDEO_TS.IFO\nFilesize: 2048 bytes\nkorvath-cli: \"VIDEO_TS.IFO\" is a DVD's IFO file, not an XML playlist"},
        {{"xpl", ifoPath, "--source", "FEATURE_1.EVO"}, 1,
         "Open VIDEO_TS.IFO\nFilesize: 2048 bytes\nkorvath-cli: \"VIDEO_TS.IFO\" is a DVD's IFO file, not an XML playlist"},
        {{"xpl", notePath, "--list"}, 1,
         "Open NOTE.XPL\nFilesize: 16 bytes\nkorvath-cli: \"NOTE.XPL\" is no XML playlist: it does not begin with \"<\""},
        {{"xpl", folder.file("NONE.XPL").string(), "--source", "FEATURE_1.EVO"}, 1, "korvath-cli: Cannot open file"},
        {{"xpl", xpl, "--source", "MENU.EVO", "--chapters", chapters}, 1,
         "Open VPLST000.XPL\nFilesize: 79 bytes\nDone.\nkorvath-cli: no title of \"" + xpl + "\" plays \"MENU.EVO\""},
        {{"xpl", xpl, "--source", "FEATURE_10.EVO"}, 1,
         "Open VPLST000.XPL\nFilesize: 79 bytes\nDone.\nkorvath-cli: no title of \"" + xpl + "\" plays \"FEATURE_10.EVO\""},
        {{"xpl", xpl, "--source", "FEATURE_1.EVO", "--chapters", chapters}, 1,
         "korvath-cli: the title has no chapters: nothing to write"},
        {{"xpl", xpl, "--source", "FEATURE_1.EVO", "--title", "2"}, 1,
         "korvath-cli: \"VPLST000.XPL\" has 1 titles: there is no title 2"},
        {{"xpl", xpl, "--source", "FEATURE_1.EVO", "--title", "0"}, 2, "korvath-cli: --title: Value 0"},
        {{"demux", menu.string(), "--title", "1"}, 2, "korvath-cli: --title requires --xpl"},
        {{"demux", menu.string(), "--xpl", xpl, "-o", folder.path().string()}, 1,
         "korvath-cli: no title of \"" + xpl + "\" plays \"" + menu.string() + "\""},
    };
    for (const Case& c : cases) {
        const CliResult cli = runCli(c.Args);
        EXPECT_EQ(cli.ExitCode, c.ExitCode) << c.Args.back() << cli.Err;
        // Expected texts that begin with "Open " cover the log and the error together. The two
        // streams are captured apart, so they are joined here, log first; the other rows look at
        // stderr alone.
        const std::string said = c.ErrorStart.starts_with("Open ") ? cli.Out + cli.Err : cli.Err;
        EXPECT_TRUE(said.starts_with(c.ErrorStart)) << said;
    }
    // Two rows pass --chapters and both fail, one for want of a title and one for want of
    // chapters. Neither may leave an empty chapter file behind.
    EXPECT_FALSE(fs::exists(chapters));
}

// demux --xpl: the boxes carry the playlist's names after detection, --streams narrows them,
// and a hostile description stays a file name in the output folder. The LPCM stream the
// playlist does not name keeps its box and is written too.
TEST(XplCli, DemuxNamesOutputsAfterThePlaylist) {
    TempFolder folder;
    const fs::path out = folder.file("out");
    fs::create_directory(out);
    EvoFixture fixture;
    // The streams land in boxes by their ids: 0xC0 and 0xC1 are audio 00 and 01, and 0xA2 is audio
    // 02. The playlist's streamNumber counts from 1, so it names the first two and leaves 02
    // unnamed.
    fixture.vc1(0x55, 10, 0x10000).audio(0xC0, 0x10400).audio(0xC1, 0x10500).audio(0xA2, 0x10600)
        .subpicture(0x20, 0x10800);
    const fs::path source = folder.file("FEATURE_1.EVO");
    fixture.write(source);
    // The first title plays FEATURE_1 and the second only EXTRAS, so the source's name picks the
    // first unless --title says otherwise. Two descriptions carry separators and a colon to test
    // how they become file names.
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
        "\t</PrimaryAudioVideoClip>\n</Title>\n"
        "<Title displayName=\"Extras\"><PrimaryAudioVideoClip src=\"EXTRAS.MAP\">"
        "<Audio mediaAttr=\"1\" description=\"Other\" streamNumber=\"1\"/></PrimaryAudioVideoClip></Title>\n"
        "</TitleSet>\n</Playlist>\n";
    const fs::path xpl = folder.file("VPLST000.XPL");
    writeFile(xpl, Bytes(text.begin(), text.end()));

    // A directory is listed in no set order, so the names are sorted before they are compared with
    // a fixed list.
    auto outputs = [&] {
        Lines names;
        for (const auto& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const CliResult all = runCli({"demux", source.string(), "--xpl", xpl.string(), "-o", out.string()});
    EXPECT_EQ(all.ExitCode, 0) << all.Err;
    // Each "/", "\" and ":" in a description becomes "_": "a/b\c:d" gives "a_b_c_d" and "../../x"
    // gives ".._.._x". The three dots after "01" are the name's own dot followed by the two of the
    // description.
    EXPECT_EQ(outputs(), (Lines{"FEATURE_1.8bitRLC.stream.00.a_b_c_d.sup", "FEATURE_1.DD+.6ch.stream.00.English.mpa",
                                "FEATURE_1.DD+.6ch.stream.01..._.._x.mpa", "FEATURE_1.LPCM.stream.02.mpa",
                                "FEATURE_1.VC-1.stream.0.mpv"}));
    EXPECT_EQ(readFile(out / "FEATURE_1.LPCM.stream.02.mpa"), fixture.payload(EvoFixture::privateKey(0xA2)));
    EXPECT_EQ(readFile(out / "FEATURE_1.DD+.6ch.stream.01..._.._x.mpa"), fixture.payload(EvoFixture::privateKey(0xC1)));
    Lines around;
    for (const auto& entry : fs::directory_iterator(folder.path())) around.push_back(entry.path().filename().string());
    std::sort(around.begin(), around.end());
    // The parent folder must hold just what the test put there, so no description led a file out
    // of the output folder.
    EXPECT_EQ(around, (Lines{"FEATURE_1.EVO", "VPLST000.XPL", "out"}));

    // The next comparison lists the whole folder, so files left from the full run would hide
    // whether --streams narrowed the output.
    for (const auto& entry : fs::directory_iterator(out)) fs::remove(entry.path());
    const CliResult some = runCli({"demux", source.string(), "--xpl", xpl.string(), "-o", out.string(),
                                   "--streams", "audio00"});
    EXPECT_EQ(some.ExitCode, 0) << some.Err;
    EXPECT_EQ(outputs(), (Lines{"FEATURE_1.DD+.6ch.stream.00.English.mpa"}));

    // The stream the playlist leaves out can be chosen alone; title 2 names audio 0 its way.
    for (const auto& entry : fs::directory_iterator(out)) fs::remove(entry.path());
    // Title 2 does not play FEATURE_1, yet asking for it by number is enough. It names one audio
    // stream, so audio 00 becomes "Other" and audio 02 keeps the name made from its codec.
    const CliResult lpcm = runCli({"demux", source.string(), "--xpl", xpl.string(), "--title", "2", "-o", out.string(),
                                   "--streams", "audio00,audio02"});
    EXPECT_EQ(lpcm.ExitCode, 0) << lpcm.Err;
    EXPECT_EQ(outputs(), (Lines{"FEATURE_1.DD+.6ch.stream.00.Other.mpa", "FEATURE_1.LPCM.stream.02.mpa"}));

    // rebuild --xpl: the playlist names the boxes; the copy holds the ticked streams.
    const CliResult rebuild = runCli({"rebuild", source.string(), "--xpl", xpl.string(), "-o", out.string(),
                                      "--streams", "video0,audio02"});
    EXPECT_EQ(rebuild.ExitCode, 0) << rebuild.Err;
    // The two demux outputs are still in the folder, so the check is for this one file and not for
    // the whole list.
    EXPECT_TRUE(fs::exists(out / "FEATURE_1.rebuilt.EVO"));
}

} // namespace
} // namespace korvath::test
