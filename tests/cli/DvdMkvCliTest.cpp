// korvath-cli mkv on a DVD that dvdauthor and spumux build (make-dvd.sh): each title made alone
// from its cells, its tracks named, flagged and in their languages, its chapters and its palette,
// read back with mkvmerge -J, mkvmerge's own DVD chapter reader, lsdvd and ffmpeg.
#include "CliProcess.h"
#include "DvdFixture.h"
#include "FileBytes.h"
#include "IfoPatch.h"
#include "RunTool.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One frame at 30000/1001 frames a second, about 0.0334 s. It is the tolerance for every duration
// compared here and, times 1e9, for chapter starts in nanoseconds.
constexpr double FrameSeconds = 1001.0 / 30000.0;

// An ASSERT_ macro returns without a value, so it cannot stand in a function that returns json. A
// failed run is therefore recorded by EXPECT_TRUE and parsing goes on; output that is not JSON
// then makes json::parse throw, which also fails the test.
json identify(const fs::path& mkv) {
    const ToolRun run = runTool({"mkvmerge", "-J", mkv.string()});
    EXPECT_TRUE(run.ok()) << run.Errors;
    return json::parse(run.Output);
}

// mkvmerge gives the duration in nanoseconds: 2002000000 becomes 2.002.
double durationSeconds(const json& identified) {
    return identified["container"]["properties"]["duration"].get<double>() / 1e9;
}

// The file's chapter starts in nanoseconds, as mkvextract gives them.
std::vector<std::int64_t> chapterStarts(const fs::path& mkv) {
    // The -s form prints two lines a chapter, CHAPTER01=00:00:01.001 and CHAPTER01NAME=..., and
    // "-" sends them to standard output, where runTool collects them.
    const ToolRun extract = runTool({"mkvextract", mkv.string(), "chapters", "-s", "-"});
    EXPECT_TRUE(extract.ok()) << extract.Errors;
    std::vector<std::int64_t> starts;
    std::istringstream lines(extract.Output);
    for (std::string line; std::getline(lines, line);) {
        // A start line is at least 22 characters: "CHAPTER01" (9), "=" (1) and the clock (12).
        // Name lines and shorter ones are skipped, as the fixed offsets below would otherwise hand
        // std::stoll text it throws on.
        if (line.find("NAME=") != std::string::npos || line.size() < 22) continue;
        const std::string clock = line.substr(line.find('=') + 1); // HH:MM:SS.mmm
        // 00:01:02.500 gives (0 * 60 + 1) * 60 + 2 = 62 seconds, then 62 * 1'000'000'000 + 500 *
        // 1'000'000 = 62'500'000'000. The clock has three decimals, so starts are whole
        // milliseconds.
        starts.push_back(((std::stoll(clock.substr(0, 2)) * 60 + std::stoll(clock.substr(3, 2))) * 60 + std::stoll(clock.substr(6, 2))) *
                             1'000'000'000 + std::stoll(clock.substr(9, 3)) * 1'000'000);
    }
    return starts;
}

// What a test expects of one track in the finished file. The defaulted comparison takes in every
// field, so whole lists can be compared with one EXPECT_EQ.
struct TrackFacts {
    std::string Type, Name, Language;
    bool Commentary = false, Forced = false;
    bool operator==(const TrackFacts&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and prints readable tracks when two lists
// differ, so it has to stay in the namespace of TrackFacts.
std::ostream& operator<<(std::ostream& out, const TrackFacts& t) {
    return out << t.Type << " \"" << t.Name << "\" " << t.Language << (t.Commentary ? " commentary" : "") << (t.Forced ? " forced" : "");
}

// Keeps the order in which mkvmerge lists the tracks, so comparing the result checks the track
// order as well as the facts.
std::vector<TrackFacts> trackFacts(const json& identified) {
    std::vector<TrackFacts> facts;
    for (const json& track : identified["tracks"]) {
        const json& p = track["properties"];
        // value() supplies a default for a property that is absent, such as the name of an unnamed
        // track. The [] used for "type" has no such default: on a const json the key must exist.
        facts.push_back({track["type"], p.value("track_name", ""), p.value("language", ""), p.value("flag_commentary", false),
                         p.value("forced_track", false)});
    }
    return facts;
}

// Makes titles 1 and 2 one at a time and checks each against lsdvd for length and mkvmerge's
// reader for chapters. Both are expected to have the same video and audio tracks, but title 1
// alone has subtitles, so a mix-up between the titles shows in the track list.
TEST(DvdMkvCli, TwoTitlesOfOneTitleSetAreMadeApart) {
    const TempFolder folder("korvath-dvd-mkv");
    const json lsdvd = lsdvdReport(dvdFixture());
    // Matroska's three-letter codes are expected here ("ger", "fre"), whereas the demux report
    // gives the two-letter ones ("de", "fr").
    const std::vector<TrackFacts> audio = {{"audio", "English (AC-3 2.0)", "eng", false, false},
                                           {"audio", "German, commentary (AC-3 2.0)", "ger", true, false}};
    for (const int number : {1, 2}) {
        SCOPED_TRACE("title " + std::to_string(number));
        const fs::path out = folder.file("title" + std::to_string(number) + ".mkv");
        const CliResult made = runCli({"mkv", dvdFixture().string(), "--title", std::to_string(number), "-o", out.string(), "--json"});
        ASSERT_EQ(made.ExitCode, 0) << made.Err;
        const json identified = identify(out);
        // lsdvd's tracks are an array from 0, so title 1 is at index 0.
        EXPECT_NEAR(durationSeconds(identified), lsdvd["track"][number - 1]["length"].get<double>(), FrameSeconds);
        std::vector<TrackFacts> expected = {{"video", "MPEG-2 4:3", "und", false, false}};
        expected.insert(expected.end(), audio.begin(), audio.end());
        if (number == 1) {
            expected.push_back({"subtitles", "French (VobSub)", "fre", false, false});
            expected.push_back({"subtitles", "English, forced (VobSub)", "eng", false, true});
        }
        EXPECT_EQ(trackFacts(identified), expected);
        // The chapters are mkvmerge's own reader's, within a frame, and named as it names them.
        const std::vector<std::int64_t> ours = chapterStarts(out), theirs = mkvmergeChapterStarts(dvdFixture(), number);
        // Must be an ASSERT: the loop below indexes both lists by the size of the first. The
        // tolerance there is FrameSeconds * 1e9, about 33.4 million nanoseconds.
        ASSERT_EQ(ours.size(), theirs.size());
        for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_NEAR(ours[i], theirs[i], FrameSeconds * 1e9) << "chapter " << i + 1;
        const json report = json::parse(made.Out);
        ASSERT_EQ(report["chapter_starts"].size(), ours.size());
        EXPECT_EQ(report["chapter_starts"][0]["name"], "Chapter 01");
        // With --json standard output holds the report, so the log lines are looked for in Err.
        // The palette message in the next test, run without --json, is looked for in Out.
        EXPECT_NE(made.Err.find("\"" + out.string() + "\" checked"), std::string::npos) << made.Err;
        // Title 1 plays b.mpg's VOB after a.mpg's: the log says where the time line starts anew.
        EXPECT_EQ(made.Err.find("Title 1: cell 4 of chain 1 starts a new time line (VOB id 2, not seamless)") != std::string::npos,
                  number == 1)
            << made.Err;
        // The 4:3 title's subtitles have one shape: none is said left out.
        EXPECT_EQ(made.Err.find("left out"), std::string::npos) << made.Err;
    }
}

// The subtitle rendered over a black picture shows the IFO's yellow inside its blue outline, not
// the stand-in table's white and grey.
TEST(DvdMkvCli, SubtitlesShowInTheColoursAuthored) {
    const TempFolder folder("korvath-dvd-colours");
    const fs::path out = folder.file("title1.mkv"), frame = folder.file("frame.rgb");
    // Names a VOB and no title, so this also checks that title 1 is picked from the VOB, as the
    // message below confirms.
    const CliResult made = runCli({"mkv", (dvdFixture() / "VTS_01_1.VOB").string(), "-o", out.string()});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    EXPECT_NE(made.Out.find("The subtitles take the palette of title 1 from VTS_01_0.IFO"), std::string::npos) << made.Out;
    // The box fills the whole video with black before the first subtitle stream is laid over it,
    // so the colours measured owe nothing to the picture beneath. With -ss after -i, ffmpeg
    // decodes from the start and drops the first second; seeking in the input instead could miss a
    // subtitle that began earlier.
    const ToolRun rendered = runTool({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", out.string(), "-filter_complex",
                                      "[0:v]drawbox=c=black:t=fill[b];[b][0:s:0]overlay", "-ss", "1", "-frames:v", "1", "-f",
                                      "rawvideo", "-pix_fmt", "rgb24", frame.string()});
    ASSERT_TRUE(rendered.ok()) << rendered.Errors;
    const Bytes rgb = readFile(frame);
    // 1'036'800 bytes, one 720x480 frame of three bytes a pixel. Asserted because the lambda below
    // indexes without a bounds check.
    ASSERT_EQ(rgb.size(), 720u * 480 * 3);
    // Compares one pixel, rows stored top down: (200, 320) starts at byte (320 * 720 + 200) * 3 =
    // 691'800. Each channel may be off by up to 47, which leaves room for colour conversion yet
    // keeps yellow, blue and black apart.
    const auto near = [&](int x, int y, int r, int g, int b) {
        const std::size_t at = (static_cast<std::size_t>(y) * 720 + static_cast<std::size_t>(x)) * 3;
        return std::abs(rgb[at] - r) < 48 && std::abs(rgb[at + 1] - g) < 48 && std::abs(rgb[at + 2] - b) < 48;
    };
    // spumux placed the 200x40 picture at (100, 300): the blue box from 10 in, the yellow from 14.
    EXPECT_TRUE(near(200, 320, 255, 255, 0)) << "inside";
    // x = 112 is 12 in from the picture's left edge at 100, between the blue's start at 10 and the
    // yellow's at 14.
    EXPECT_TRUE(near(112, 320, 0, 0, 255)) << "the outline";
    EXPECT_TRUE(near(50, 50, 0, 0, 0)) << "outside";
}

TEST(DvdMkvCli, ListsTheTitlesAsJson) {
    // Gives the folder above the one with the IFO and VOB files; the plain list further down gives
    // that folder itself. Both have to be accepted.
    const CliResult listed = runCli({"mkv", dvdFixture().parent_path().string(), "--list", "--json"});
    ASSERT_EQ(listed.ExitCode, 0) << listed.Err;
    const json titles = json::parse(listed.Out)["titles"];
    const json lsdvd = lsdvdReport(dvdFixture());
    ASSERT_EQ(titles.size(), lsdvd["track"].size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles[i].dump());
        EXPECT_EQ(titles[i]["number"], i + 1);
        EXPECT_EQ(titles[i]["default"], i == 0); // the longest
        EXPECT_NEAR(titles[i]["duration_s"].get<double>(), lsdvd["track"][i]["length"].get<double>(), FrameSeconds);
        EXPECT_EQ(titles[i]["chapters"].size(), lsdvd["track"][i]["chapter"].size());
        EXPECT_EQ(titles[i]["angles"], 1);
    }
    // The second audio and second subtitle track are the ones the made file flags as commentary
    // and forced.
    EXPECT_EQ(titles[0]["audio"][1]["kind"], "commentary");
    EXPECT_EQ(titles[0]["subtitles"][1]["forced"], true);
    // The plain list marks the title made by default.
    const CliResult plain = runCli({"mkv", dvdFixture().string(), "--list", "--title", "2"});
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
    // One line a title, in title order, so index 1 is title 2. Here --title does not shorten the
    // list: it moves the default mark from title 1 to title 2.
    ASSERT_EQ(plain.outLines().size(), 3u);
    // 2.002 s is 60 frames of 1001/30000 s.
    EXPECT_TRUE(plain.outLines()[1].starts_with("Title 2: 2.002 s, 2 chapters, 1 angle;")) << plain.Out;
    EXPECT_TRUE(plain.outLines()[1].ends_with("(made by default)")) << plain.Out;
    // A VOB named: the longest title that plays it.
    const CliResult ofVob = runCli({"mkv", (dvdFixture() / "VTS_02_1.VOB").string(), "--list"});
    ASSERT_EQ(ofVob.outLines().size(), 3u) << ofVob.Err;
    EXPECT_TRUE(ofVob.outLines()[2].ends_with("(made by default)")) << ofVob.Out;
    // A title the disc lacks, listed or made.
    for (const char* list : {"--list", "--dry-run"}) {
        // Both ways of running must refuse the number with the same message and exit code.
        const CliResult missing = runCli({"mkv", dvdFixture().string(), list, "--title", "7"});
        EXPECT_EQ(missing.ExitCode, 1);
        EXPECT_NE(missing.Err.find("the DVD has 3 titles: there is no title 7"), std::string::npos) << missing.Err;
    }
}

TEST(DvdMkvCli, AllMakesAFilePerTitleLongEnough) {
    const TempFolder folder("korvath-dvd-all");
    const fs::path disc = dvdFixture().parent_path();
    // The limit lies just under title 2's 2.002 s, so titles 1 and 2 are made and title 3, which
    // is shorter, is left out.
    const CliResult made = runCli({"mkv", disc.string(), "--all", "--min-length", "2.001", "-o", folder.file("out").string()});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    for (const int number : {1, 2})
        EXPECT_TRUE(fs::exists(folder.file("out") / ("disc - Title " + std::to_string(number) + ".mkv"))) << number;
    EXPECT_FALSE(fs::exists(folder.file("out") / "disc - Title 3.mkv"));
    const std::vector<std::string> lines = made.errLines();
    // Guards lines.end() - 3 below, which would point before the start of a shorter list.
    // Comparing the last three lines lets other messages come before the summary, but none after
    // it.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"korvath-cli: Title 1: made", "korvath-cli: Title 2: made",
                                        "korvath-cli: Title 3: left out, shorter than 2.001 s"}));
    // The 16:9 title's French subtitle keeps its wide stream; the letterbox one is said left out.
    const CliResult wide = runCli({"mkv", disc.string(), "--title", "3", "-o", folder.file("t3.mkv").string()});
    ASSERT_EQ(wide.ExitCode, 0) << wide.Err;
    EXPECT_NE(wide.Out.find("subtitle 1 (fr): stream 0x20 (wide); letterbox 0x21 left out"), std::string::npos) << wide.Out;
    // Nothing long enough: nothing is made, and that is no success.
    const CliResult none = runCli({"mkv", disc.string(), "--all", "-o", folder.file("none").string()});
    // Without --min-length the default limit applies, and even title 1, the longest, falls short
    // of it.
    EXPECT_EQ(none.ExitCode, 1) << none.Err;
    // fs::is_empty throws when the path does not exist, so this also needs the run to have created
    // the output folder.
    EXPECT_TRUE(fs::is_empty(folder.file("none")));
}

// Title 1's cells cut across two VOB files; and its second angle, in a copy whose cells 2 and 3
// make an angle block.
TEST(DvdMkvCli, CellsInTwoVobFilesAndAnAngle) {
    const TempFolder folder("korvath-dvd-split");
    // The steps below change the disc's files, so they work on a copy. The expected length is read
    // from the untouched fixture.
    const fs::path videoTs = copyDvdFixture(folder);
    splitVob(videoTs / "VTS_01_1.VOB", 200);
    const double length = lsdvdReport(dvdFixture())["track"][0]["length"].get<double>();
    const CliResult made = runCli({"mkv", videoTs.string(), "-o", folder.file("split.mkv").string()});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    EXPECT_NE(made.Out.find("VTS_01_2.VOB"), std::string::npos) << made.Out;
    EXPECT_NEAR(durationSeconds(identify(folder.file("split.mkv"))), length, FrameSeconds);

    // Done after the whole-title check, since it changes what title 1 plays. The VOB stays split,
    // so the angle runs read cells from two files as well.
    makeAngleBlockOfTitle1(videoTs);
    for (const char* angle : {"1", "2"}) {
        SCOPED_TRACE(angle);
        const fs::path out = folder.file(std::string("angle") + angle + ".mkv");
        const CliResult chosen = runCli({"mkv", videoTs.string(), "--title", "1", "--angle", angle, "-o", out.string()});
        ASSERT_EQ(chosen.ExitCode, 0) << chosen.Err;
        // Each angle plays one of cells 2 and 3 instead of both, so either result is shorter than
        // the full title.
        EXPECT_LT(durationSeconds(identify(out)), length);
    }
    const CliResult missing = runCli({"mkv", videoTs.string(), "--angle", "3", "-o", folder.file("angle3.mkv").string()});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(missing.Err.find("there is no angle 3"), std::string::npos) << missing.Err;
    EXPECT_FALSE(fs::exists(folder.file("angle3.mkv")));
}

// Damaged discs: a clear error naming the file, and nothing written.
TEST(DvdMkvCli, BadDiscsAreRefusedNamingTheFile) {
    // One way to spoil a disc: Apply changes the copy in place, and Named is the file name the
    // error has to contain. Apply is a plain function pointer, so the lambdas below cannot capture
    // anything.
    struct Damage {
        const char* Name;
        void (*Apply)(const fs::path& videoTs);
        const char* Named;
    };
    const Damage damages[] = {
        {"a truncated title set IFO", [](const fs::path& v) {
             // The BUP is the DVD's backup copy of the IFO. Both are cut, here and for VIDEO_TS,
             // so that an intact backup cannot stand in for the damaged file.
             for (const char* name : {"VTS_01_0.IFO", "VTS_01_0.BUP"}) fs::resize_file(v / name, 100);
         }, "VTS_01_0.IFO"},
        {"a title set without its VOB", [](const fs::path& v) { fs::remove(v / "VTS_01_1.VOB"); }, "VTS_01_1.VOB"},
        {"a truncated VIDEO_TS.IFO", [](const fs::path& v) {
             for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) fs::resize_file(v / name, 10);
         }, "VIDEO_TS.IFO"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.Name);
        const TempFolder folder("korvath-dvd-bad");
        // A new copy for each case, so that one damage does not carry over into the next.
        const fs::path videoTs = copyDvdFixture(folder);
        damage.Apply(videoTs);
        // Created beforehand because the run is expected to fail, perhaps before it makes any
        // folder, and fs::is_empty below throws on a missing path.
        fs::create_directories(folder.file("out"));
        const CliResult made = runCli({"mkv", videoTs.string(), "--title", "1", "-o", folder.file("out").string()});
        EXPECT_EQ(made.ExitCode, 1);
        EXPECT_NE(made.Err.find(damage.Named), std::string::npos) << made.Err;
        EXPECT_TRUE(fs::is_empty(folder.file("out")));
    }
}

} // namespace
} // namespace korvath::test
