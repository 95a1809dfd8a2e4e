// A stream whose time line jumps, at a join of two files or inside one: demux --cut-at-gaps
// writes it in pieces, each with its first PTS in --json, and mkv places the part after the
// jump at its own time stamps, so the Matroska file has the gap and no drift after it.
#include "CliProcess.h"
#include "EncodedStreams.h"
#include "EvoPacker.h"
#include "MkvDisc.h"
#include "RunTool.h"
#include "SplitFeature.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const json& streamCaptioned(const json& report, const std::string& caption) {
    for (const json& stream : report.at("streams"))
        if (stream["caption"] == caption) return stream;
    throw std::runtime_error("no stream " + caption + " in " + report.dump());
}

// DD.stream.00 of the split feature: in the second file moved by `shift`, and inside the first
// from its packet SplitFeatureMidJumpPacket by `midJump`.
struct PieceCase {
    const char* Name;
    std::int64_t Shift, MidJump;
    std::uint64_t SecondPiecePts; // the jumped packet's PTS
    std::int64_t GapMs;
    bool AtJoin;
    const char* Said; // after the piece's name in its "Creating" line
};

TEST(JoinPiecesCli, CutAtGapsWritesAPieceFromEachJumpWithItsFirstPts) {
    const std::uint64_t secondFile = SplitFeatureStart + SplitFeatureFrames * FrameTicks;
    const std::uint64_t midPacket = SplitFeatureStart + SplitFeatureMidJumpPacket * AudioPacketTicks;
    const PieceCase cases[] = {
        {"a gap at the join", 43200, 0, secondFile + 43200, 480, true, " (a gap of 480 ms at the join)"},
        {"an overlap at the join", -27000, 0, secondFile - 27000, -300, true, " (an overlap of 300 ms at the join)"},
        // The second file goes on from the time line the jump began: no jump at the join.
        {"a gap inside the first file", 43200, 43200, midPacket + 43200, 480, false, " (a gap of 480 ms)"},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        writeSplitFeature(folder.path(), c.Shift, 0, c.MidJump);
        const std::string source = folder.file("FEATURE_1.EVO").string();
        const fs::path out = folder.file("out");
        const CliResult cli = runCli({"demux", source, "-o", out.string(), "--cut-at-gaps", "--json"});
        ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
        const json report = json::parse(cli.Out);

        const json& moved = streamCaptioned(report, "DD.stream.00");
        const std::string first = (out / "FEATURE_1_2.DD.stream.00.mpa").string();
        const std::string second = (out / "FEATURE_1_2.DD.stream.00.piece2.mpa").string();
        ASSERT_EQ(moved["pieces"].size(), 2u) << moved.dump();
        EXPECT_EQ(moved["files"], json::array({first, second}));
        EXPECT_EQ(moved["pieces"][0]["path"], first);
        EXPECT_EQ(moved["pieces"][0]["first_pts"], SplitFeatureStart);
        EXPECT_EQ(moved["pieces"][1]["path"], second);
        EXPECT_EQ(moved["pieces"][1]["first_pts"], c.SecondPiecePts);
        EXPECT_NEAR(moved["pieces"][1]["gap_ms"].get<double>(), static_cast<double>(c.GapMs), 2);
        EXPECT_EQ(moved["pieces"][1]["at_join"], c.AtJoin);
        // The pieces hold every byte, each in its own file.
        EXPECT_EQ(fs::file_size(first) + fs::file_size(second), moved["bytes"].get<std::uint64_t>());
        EXPECT_EQ(moved["pieces"][0]["bytes"].get<std::uint64_t>(), fs::file_size(first));
        EXPECT_NE(cli.Err.find("Creating " + second + c.Said + "\n"), std::string::npos) << cli.Err;

        // The streams that join seamlessly, the video's B-frames included, stay one piece.
        for (const char* caption : {"DD.stream.01", "MPEG-2.stream.0"}) {
            const json& whole = streamCaptioned(report, caption);
            ASSERT_EQ(whole["pieces"].size(), 1u) << whole.dump();
            EXPECT_EQ(whole["pieces"][0]["first_pts"].is_number(), true);
        }

        // Without the option the streams go to one file each, as before.
        const CliResult plain = runCli({"demux", source, "-o", folder.file("plain").string(), "--json"});
        ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
        const json plainReport = json::parse(plain.Out);
        const json& whole = streamCaptioned(plainReport, "DD.stream.00");
        EXPECT_TRUE(whole["pieces"].is_null());
        EXPECT_EQ(whole["files"].size(), 1u);
        EXPECT_EQ(whole["bytes"], moved["bytes"]);
    }
}

TEST(JoinPiecesCli, StreamsThatStartAfreshWithTheVideoAreNotCut) {
    TempFolder folder;
    writeSplitFeature(folder.path(), 0, 900000); // the second file's time stamps 10 s on, every stream's
    const CliResult cli = runCli({"demux", folder.file("FEATURE_1.EVO").string(), "-o", folder.file("out").string(),
                                  "--cut-at-gaps", "--json"});
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
    const json report = json::parse(cli.Out); // held: a range over a temporary's member dangles
    for (const json& stream : report.at("streams")) {
        SCOPED_TRACE(stream["caption"].dump());
        EXPECT_EQ(stream["pieces"].size(), 1u);
    }
}

bool mkvToolsAvailable() {
    try {
        return runTool({"mkvmerge", "--version"}).ok() && toolAvailable("ffmpeg") && toolAvailable("ffprobe");
    } catch (const std::runtime_error&) {
        return false;
    }
}

// FEATURE_1.EVO and FEATURE_2.EVO from where it ends: H.264, E-AC-3 and an E-AC-3 commentary,
// which in the second file starts `lateMs` late; when negative, the first file's starts as late
// and so ends after the second file's begins: an overlap.
fs::path writeLateCommentary(const fs::path& folder, int lateMs) {
    fs::create_directories(folder);
    const EncodedStreams& streams = encodedStreams();
    const std::uint64_t late = static_cast<std::uint64_t>(std::abs(lateMs)) * TicksPerMs;
    for (int part = 0; part < 2; ++part) {
        EvoLayout layout;
        layout.StartPts = 90000 + static_cast<std::uint64_t>(part) * 144000;
        layout.Video.push_back({.StreamId = 0xE2, .Data = streams.H264, .Units = streams.Units.H264});
        layout.Audio.push_back({.SubStreamId = 0xC0, .Data = streams.Eac3, .Units = streams.Units.Eac3});
        layout.Audio.push_back({.SubStreamId = 0xC1, .Data = streams.Eac3, .Delay = (part == 1) == (lateMs > 0) ? late : 0,
                                .Units = streams.Units.Eac3});
        writeFile(folder / (part == 0 ? "FEATURE_1.EVO" : "FEATURE_2.EVO"), packEvo(layout));
    }
    return folder / "FEATURE_1.EVO";
}

// The job's line for the commentary's join ("gap ... kept", "overlap ... trimmed") on the
// feature of writeLateCommentary(lateMs) made into `out`: its milliseconds and where the track
// goes on, in seconds.
struct JoinSaid {
    int Ms = 0;
    double GoesOn = 0;
};
JoinSaid makeLateCommentary(const TempFolder& folder, int lateMs, const fs::path& out, const std::string& muxer) {
    const CliResult cli = runCli({"mkv", "--muxer", muxer, writeLateCommentary(folder.file("disc"), lateMs).string(), "-o", out.string()});
    if (cli.ExitCode != 0) throw std::runtime_error(cli.Out + cli.Err);
    const std::string said = lateMs > 0 ? "gap at the join kept" : "overlap at the join trimmed";
    std::smatch found;
    const std::regex line("DD\\+\\.stream\\.01: ([0-9]+) ms " + said + "; the track goes on at 00:00:(0[0-9]\\.[0-9]{3})\n");
    if (!std::regex_search(cli.Out, found, line)) throw std::runtime_error("no line \"" + said + "\" in " + cli.Out);
    return {std::stoi(found[1]), std::stod(found[2])};
}

// Both paths: mkvmerge's appends the piece after the gap by its jump, the one-pass path places
// every frame at its time stamp.
TEST(JoinPiecesCli, TheMatroskaFileKeepsAGapAtTheJoinAndNoDriftAfterIt) {
    if (!mkvToolsAvailable()) GTEST_SKIP() << "needs mkvmerge, ffmpeg and ffprobe";
    constexpr double Frame = 0.032; // an E-AC-3 frame: 1536 samples at 48 kHz
    for (const char* muxer : {"mkvmerge", "onepass"}) {
        SCOPED_TRACE(muxer);
        TempFolder folder;
        const fs::path out = folder.file("late.mkv");
        const JoinSaid said = makeLateCommentary(folder, 480, out, muxer);
        EXPECT_NEAR(said.Ms, 480, 35);
        EXPECT_NEAR(said.GoesOn, 1.6 + 0.48, Frame);

        // Video, then the two E-AC-3 tracks: the main one goes on seamlessly, the commentary after
        // its gap, each packet where its own time stamp puts it, to within a frame, to its end.
        const std::vector<double> main = packetTimes(out.string(), 1), commentary = packetTimes(out.string(), 2);
        ASSERT_GT(commentary.size(), 20u);
        const auto largestStep = [](const std::vector<double>& times, std::size_t& at) {
            double largest = 0;
            for (std::size_t i = 1; i < times.size(); ++i)
                if (times[i] - times[i - 1] > largest) largest = times[i] - times[i - 1], at = i;
            return largest;
        };
        std::size_t mainAt = 0, joinAt = 0;
        EXPECT_NEAR(largestStep(main, mainAt), Frame, 0.002) << "the main track has no gap";
        EXPECT_NEAR(largestStep(commentary, joinAt) - Frame, 0.48, Frame) << "the gap at the join";
        EXPECT_NEAR(commentary[joinAt - 1] + Frame, 1.6, Frame) << "the join";
        EXPECT_NEAR(commentary[joinAt], 1.6 + 0.48, Frame);
        for (std::size_t i = joinAt + 1; i < commentary.size(); ++i)
            ASSERT_NEAR(commentary[i] - commentary[i - 1], Frame, 0.002) << "no gap after the join, packet " << i;
        EXPECT_NEAR(commentary.back() - main.back(), 0.48, Frame) << "no drift: the commentary ends as late as it began";
    }
}

// Streams that join seamlessly, of every kind the Matroska fixtures hold (H.264, E-AC-3, TrueHD,
// DTS, LPCM as WAV, subpictures; a DVD title set whose streams come and go), are cut nowhere.
TEST(JoinPiecesCli, TheMatroskaFixturesAreCutNowhere) {
    if (!mkvToolsAvailable()) GTEST_SKIP() << "needs mkvmerge, ffmpeg and ffprobe";
    TempFolder folder;
    const fs::path sources[] = {writeMkvDisc(folder.file("disc")), writeDvdTitleSet(folder.file("VIDEO_TS"), true)};
    for (const fs::path& source : sources) {
        SCOPED_TRACE(source.string());
        const CliResult cli = runCli({"mkv", source.string(), "-o", folder.file("out.mkv").string(), "--dry-run"});
        ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
        EXPECT_EQ(cli.Out.find(".piece"), std::string::npos) << cli.Out;
        EXPECT_EQ(cli.Out.find(" at the join kept"), std::string::npos) << cli.Out;
    }
}

// The first file's commentary starts 300 ms late and so runs 300 ms into the second file's. mkvmerge
// keeps what a negative --sync of an appended file moves back (both pieces' frames would play over
// the overlap, interleaved): the later piece's packets there are left out instead. In one pass the
// first file's commentary makes way for the second's at the second's first frame. Either way no
// frame plays over another and the second file's commentary plays at its own time.
TEST(JoinPiecesCli, AnOverlapAtTheJoinIsTrimmed) {
    if (!mkvToolsAvailable()) GTEST_SKIP() << "needs mkvmerge, ffmpeg and ffprobe";
    constexpr double Frame = 0.032;
    const struct {
        const char* Muxer;
        double GoesOn, Within;
        const char* Where;
        std::optional<double> SecondFrom; // where the second file's first frame plays, when the first's make way
    } cases[] = {
        {"mkvmerge", 0.3 + 1.6, 0.1, "where the first file's commentary ends, to within a packet", std::nullopt},
        {"onepass", 1.6, 0.001, "where the second file's commentary begins", 1.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Muxer);
        TempFolder folder;
        const fs::path out = folder.file("early.mkv");
        const JoinSaid said = makeLateCommentary(folder, -300, out, c.Muxer);
        EXPECT_NEAR(said.Ms, 300, 35);
        EXPECT_NEAR(said.GoesOn, c.GoesOn, c.Within) << c.Where;

        const std::vector<double> main = packetTimes(out.string(), 1), commentary = packetTimes(out.string(), 2);
        ASSERT_GT(commentary.size(), 20u);
        EXPECT_NEAR(commentary.front(), 0.3, Frame);
        for (std::size_t i = 1; i < commentary.size(); ++i)
            ASSERT_GT(commentary[i] - commentary[i - 1], Frame - 0.002) << "no frame over another, packet " << i;
        if (c.SecondFrom) {
            EXPECT_NEAR(*std::find_if(commentary.begin(), commentary.end(), [](double t) { return t > 1.59; }), *c.SecondFrom, 0.001);
        }
        EXPECT_NEAR(commentary.back(), main.back(), Frame) << "the second file's commentary at its own time: no drift";
    }
}

} // namespace
} // namespace korvath::test
