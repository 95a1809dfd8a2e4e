// A stream whose time line jumps where one file joins the next, as korvath-cli demux and mkv say
// it; and the discs the other tests build, which join seamlessly, said nothing of.
#include "CliProcess.h"
#include "EncodedStreams.h"
#include "EvoPacker.h"
#include "MkvDisc.h"
#include "RunTool.h"
#include "SplitFeature.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <fstream>
#include <regex>
#include <sstream>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Keeps the matching lines whole and in log order, so comparing the result with a vector checks
// text, count and order at once. An empty vector means the log has no line that begins with the
// prefix; the word further along a line does not count.
std::vector<std::string> warningLines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("Warning: ")) lines.push_back(line);
    return lines;
}

// A std::runtime_error from runTool counts as a missing tool, so the callers skip instead of
// failing. mkvmerge is run directly because it answers to --version, not to ffmpeg's -version.
bool mkvmergeAvailable() {
    try {
        return runTool({"mkvmerge", "--version"}).ok() && toolAvailable("ffmpeg");
    } catch (const std::runtime_error&) {
        return false;
    }
}

TEST(JoinWarningCli, DemuxSaysTheGapOnItsLogAndInItsReport) {
    TempFolder folder;
    // The shift is in 90 kHz ticks: 45000 / 90 = 500 ms, the number the warning must give.
    writeSplitFeature(folder.path(), 45000);
    const std::string source = folder.file("FEATURE_1.EVO").string();
    const CliResult cli = runCli({"demux", source, "-o", folder.file("out").string()});
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
    const std::string warning = "Warning: DD.stream.00 has a gap of 500 ms at the join of FEATURE_1.EVO and FEATURE_2.EVO";
    EXPECT_EQ(warningLines(cli.Out), std::vector<std::string>{warning});
    // The first place the warning stands must come before the last "Done."; a warning that is
    // absent gives npos, which fails the comparison too.
    EXPECT_LT(cli.Out.find(warning), cli.Out.rfind("Done.")) << cli.Out;

    const CliResult report = runCli({"demux", source, "-o", folder.file("json").string(), "--json"});
    ASSERT_EQ(report.ExitCode, 0) << report.Err;
    EXPECT_EQ(warningLines(report.Err), std::vector<std::string>{warning}) << "the log goes to stderr with --json";
    // Parsing throws on a stray log line, so it also shows that stdout holds the report alone. The
    // result needs a name because at() returns a reference into it, which the loop goes on using.
    const json parsed = json::parse(report.Out);
    for (const json& stream : parsed.at("streams")) {
        SCOPED_TRACE(stream["caption"].dump());
        // An assertion rather than an expectation, since the next line indexes the array and a
        // const json must not be indexed past its end.
        ASSERT_EQ(stream["joins"].size(), 1u);
        const json& join = stream["joins"][0];
        EXPECT_EQ(join["earlier"], "FEATURE_1.EVO");
        EXPECT_EQ(join["later"], "FEATURE_2.EVO");
        // Streams that join seamlessly list the join as well, with a gap of 0 and warning false,
        // so a reader of the report has to look at the flag and not at whether a join is there.
        const bool moved = stream["caption"] == "DD.stream.00";
        EXPECT_EQ(join["gap_ms"], moved ? 500 : 0);
        EXPECT_EQ(join["warning"], moved);
    }
}

TEST(JoinWarningCli, TheSampleDiscAndTheMatroskaFixturesJoinWithoutAWord) {
    TempFolder folder;
    // The README's sample disc, as scripts/make-sample.sh makes it.
    const ToolRun sample = runTool({KORVATH_MAKE_SAMPLE, folder.file("sample").string()});
    ASSERT_TRUE(sample.ok()) << sample.Errors;
    const CliResult demux = runCli({"demux", folder.file("sample/HVDVD_TS/FEATURE_1.EVO").string(), "-o", folder.file("out").string()});
    ASSERT_EQ(demux.ExitCode, 0) << demux.Err;
    // Shows that the run went on into the second file; without this, the empty list of warnings
    // would also fit a run that met no join.
    EXPECT_NE(demux.Out.find("Continue on FEATURE_2.EVO"), std::string::npos);
    EXPECT_EQ(warningLines(demux.Out), std::vector<std::string>{});

    // The skip comes this late so that the sample disc above is checked on machines without
    // mkvmerge too.
    if (!mkvmergeAvailable()) GTEST_SKIP() << "needs mkvmerge and ffmpeg";
    const CliResult hd = runCli({"mkv", writeMkvDisc(folder.file("disc")).string(), "-o", folder.file("hd.mkv").string(), "--dry-run"});
    ASSERT_EQ(hd.ExitCode, 0) << hd.Err;
    EXPECT_EQ(warningLines(hd.Out), std::vector<std::string>{});

    // A DVD title set of three VOBs whose time stamps run on from one into the next.
    const CliResult dvd = runCli({"mkv", writeDvdTitleSet(folder.file("VIDEO_TS")).string(), "-o", folder.file("dvd.mkv").string(), "--dry-run"});
    ASSERT_EQ(dvd.ExitCode, 0) << dvd.Err;
    // The third VOB being opened means both joins of the set were passed.
    EXPECT_NE(dvd.Out.find("Opening file VTS_01_3.VOB"), std::string::npos);
    EXPECT_EQ(warningLines(dvd.Out), std::vector<std::string>{});
}

// A title that plays two EVO files that are no FEATURE_1/FEATURE_2 pair: each is demuxed as a part
// of its own and appended to the one before.
constexpr const char* TwoFilesPlaylist = R"(<?xml version="1.0" encoding="UTF-8"?>
<Playlist xmlns="http://www.dvdforum.org/2005/HDDVDVideo/Playlist" majorVersion="1" minorVersion="0">
	<TitleSet timeBase="25fps">
		<Title displayName="Short" titleDuration="00:00:01:00">
			<PrimaryAudioVideoClip src="file:///dvddisc/HVDVD_TS/SEQUEL.MAP" titleTimeBegin="00:00:00:00"/>
		</Title>
		<Title displayName="Two files" titleDuration="00:00:03:05">
			<PrimaryAudioVideoClip src="file:///dvddisc/HVDVD_TS/MAIN.MAP" titleTimeBegin="00:00:00:00"/>
			<PrimaryAudioVideoClip src="file:///dvddisc/HVDVD_TS/SEQUEL.MAP" titleTimeBegin="00:00:01:15"/>
		</Title>
	</TitleSet>
</Playlist>
)";

// MAIN.EVO, then SEQUEL.EVO from where it ends; the second file's E-AC-3 moved by shiftMs.
fs::path writeTwoFileDisc(const fs::path& disc, std::uint64_t shiftMs) {
    // A std::string gives the iterator pair for Bytes and leaves the literal's closing null out of
    // the file.
    const std::string playlist = TwoFilesPlaylist;
    fs::create_directories(disc / "ADV_OBJ");
    fs::create_directories(disc / "HVDVD_TS");
    writeFile(disc / "ADV_OBJ" / "VPLST000.XPL", Bytes(playlist.begin(), playlist.end()));
    const EncodedStreams& streams = encodedStreams();
    for (int part = 0; part < 2; ++part) {
        EvoLayout layout;
        // The parts start at 90000 and 234000 ticks, 144000 / 90000 = 1.6 s apart. The playlist
        // says the same: 00:00:01:15 at 25 frames a second is 1 + 15 / 25 = 1.6 s. Change the two
        // together.
        layout.StartPts = 90000 + static_cast<std::uint64_t>(part) * 144000;
        layout.Video.push_back({.StreamId = 0xE2, .Data = streams.H264, .Seconds = EncodedStreams::Seconds});
        // The delay is the audio's alone, so it moves against its own video: 500 ms becomes 45000
        // ticks in the second part and 0 in the first.
        layout.Audio.push_back({.SubStreamId = 0xC0, .Data = streams.Eac3, .Seconds = EncodedStreams::Seconds,
                                .Delay = part == 1 ? shiftMs * TicksPerMs : 0});
        // The playlist's clips name .MAP files, yet the disc gets just the EVO files of the same
        // base names, which are what the job opens.
        writeFile(disc / "HVDVD_TS" / (part == 0 ? "MAIN.EVO" : "SEQUEL.EVO"), packEvo(layout));
    }
    return disc;
}

TEST(JoinWarningCli, ATitleOfTwoEvoFilesIsMadeOfBothAppended) {
    if (!mkvmergeAvailable()) GTEST_SKIP() << "needs mkvmerge and ffmpeg";
    TempFolder folder;
    const fs::path out = folder.file("two.mkv");
    // The checks below read the work folder, so the muxer is fixed to mkvmerge, whose path uses
    // one, and --keep-temp stops its removal after a checked success.
    const CliResult cli = runCli({"mkv", "--muxer", "mkvmerge", writeTwoFileDisc(folder.file("disc"), 0).string(), "-o", out.string(), "--keep-temp"});
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
    EXPECT_NE(cli.Out.find("Opening file MAIN.EVO"), std::string::npos);
    EXPECT_NE(cli.Out.find("Opening file SEQUEL.EVO"), std::string::npos);
    EXPECT_EQ(cli.Out.find("Continue on"), std::string::npos) << "two parts, not one continued demux";
    EXPECT_EQ(warningLines(cli.Out), std::vector<std::string>{});
    for (const char* part : {"part1", "part2"}) EXPECT_TRUE(fs::is_directory(out.string() + ".work/" + part)) << part;
    const json options = json::parse(std::ifstream(out.string() + ".work/options.json"));
    // In mkvmerge's options a lone "+" appends the next file to the one before. Two tracks with
    // one join each make two.
    EXPECT_EQ(std::count(options.begin(), options.end(), "+"), 2) << options.dump();

    const ToolRun identified = runTool({"mkvmerge", "-J", out.string()});
    ASSERT_TRUE(identified.ok()) << identified.Errors;
    const json mkv = json::parse(identified.Output);
    // The disc was given without --title, so this also checks that the longer title was chosen,
    // 3.2 s against 1 s.
    EXPECT_EQ(mkv["container"]["properties"]["title"], "Two files");
    EXPECT_EQ(mkv["tracks"].size(), 2u);
    // The duration is in nanoseconds. Both files make about 3.2 s and one alone about 1.6 s, so
    // 3.0 tells them apart.
    EXPECT_GT(mkv["container"]["properties"]["duration"].get<double>() / 1e9, 3.0) << "both files, one after the other";
    const ToolRun decoded = runTool({"ffmpeg", "-nostdin", "-v", "error", "-i", out.string(), "-f", "null", "-"});
    // ffmpeg can exit with 0 after decoding errors, so its error output has to be empty as well.
    EXPECT_TRUE(decoded.ok() && decoded.Errors.empty()) << decoded.Errors;

    // The second file's audio half a second late: said at the join of the two parts, to within
    // one of its packets (the fixture spreads a stream's time over its bytes).
    const CliResult late = runCli({"mkv", writeTwoFileDisc(folder.file("late"), 500).string(), "-o", folder.file("late.mkv").string(), "--dry-run"});
    ASSERT_EQ(late.ExitCode, 0) << late.Err;
    const std::vector<std::string> warnings = warningLines(late.Out);
    // One warning means the video, which was not delayed, is not reported. It also guards the
    // index below.
    ASSERT_EQ(warnings.size(), 1u) << late.Out;
    std::smatch said;
    // The match must cover the whole line. Its groups point into warnings[0], so that string has
    // to outlive them.
    ASSERT_TRUE(std::regex_match(warnings[0], said, std::regex("Warning: DD\\+\\.stream\\.00 has a gap of ([0-9]+) ms at the join of MAIN\\.EVO and SEQUEL\\.EVO")))
        << warnings[0];
    EXPECT_NEAR(std::stoi(said[1]), 500, 100);
}

} // namespace
} // namespace korvath::test
