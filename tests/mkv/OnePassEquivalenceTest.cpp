// The one-pass path against the mkvmerge path, on the test discs: the same tracks and properties
// in mkvmerge -J, the same frames and packet times per track, and a file that mkvmerge, mkvinfo,
// ffprobe and ffmpeg read without a complaint.
//
// Not compared: the video's frames and times, the audio's times, and LPCM's blocks. The test
// discs' packer spreads a stream's time over its bytes (EvoPacker), so a video or audio packet's
// time stamps are no frame's: the mkvmerge path ignores them (an elementary stream has none),
// the one-pass path keeps them, so its audio frames sit up to a packet's share off, and the video
// frames it cannot place after the one before are left out (logged); so are some of TrueHD's,
// whose access units (1/1200 s) are shorter than a packet's share. LPCM is cut into blocks by
// packet here and by 40 ms by mkvmerge: the samples are the same, the block counts are not.
// Subtitles, whose units carry their own time, are compared to the millisecond.
#include "MkvDisc.h"
#include "MkvJob.h"
#include "RunTool.h"
#include "TempFolder.h"
#include "TestHost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace korvath::mkv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Lines final : MessageLog {
    std::vector<std::string> Said;
    void log(const std::string& text) override { Said.push_back(text); }
    void slog(const std::string&, int) override {}
};

bool toolsAvailable() {
    try {
        return test::toolAvailable("ffmpeg") && test::toolAvailable("ffprobe") && test::runTool({"mkvmerge", "--version"}).ok() &&
               test::runTool({"mkvinfo", "--version"}).ok();
    } catch (const std::runtime_error&) {
        return false;
    }
}

MkvResult make(const std::string& input, const fs::path& out, Muxer muxer) {
    Lines log;
    test::CountingControl control;
    const Formatter format{"h:mm:ss", "."};
    MkvJob job(log, control, format);
    MkvRequest request;
    request.Input = input;
    request.Output = out.string();
    request.Writer = muxer;
    return job.run(request);
}

json identify(const fs::path& mkv) {
    const test::ToolRun run = test::runTool({"mkvmerge", "-J", mkv.string()});
    EXPECT_TRUE(run.ok()) << run.Output;
    return json::parse(run.Output);
}

// Each track's packet times in seconds, in file order.
std::vector<std::vector<double>> packetTimes(const fs::path& mkv, std::size_t tracks) {
    const test::ToolRun run = test::runTool(
        {"ffprobe", "-v", "error", "-show_entries", "packet=stream_index,pts_time", "-of", "csv=p=0", mkv.string()});
    EXPECT_TRUE(run.ok() && run.Errors.empty()) << run.Errors;
    std::vector<std::vector<double>> times(tracks);
    std::istringstream lines(run.Output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        const std::size_t track = std::stoul(line.substr(0, comma));
        if (track < tracks) times[track].push_back(std::stod(line.substr(comma + 1)));
    }
    return times;
}

// What a track is shown with: its kind, coding, name, language and flags.
json shownAs(const json& track) {
    const json& p = track["properties"];
    json shown{{"type", track["type"]}, {"codec", track["codec"]}, {"name", p.value("track_name", "")},
               {"language", p.value("language", "")}, {"default", p.value("default_track", false)}};
    for (const char* flag : {"forced_track", "flag_commentary", "flag_hearing_impaired", "flag_original", "flag_visual_impaired"})
        shown[flag] = p.value(flag, false);
    for (const char* picture : {"pixel_dimensions", "display_dimensions"})
        if (p.contains(picture)) shown[picture] = p[picture];
    return shown;
}

struct Disc {
    const char* Name;
    std::function<std::string(const fs::path&)> Write; // the job's input
};

TEST(OnePassEquivalence, TheOnePassFileHasTheTracksTimesAndFramesOfTheMkvmergeFile) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    const Disc discs[] = {
        {"the split HD DVD feature", [](const fs::path& at) { return test::writeMkvDisc(at).string(); }},
        {"a DVD title set of three VOBs",
         [](const fs::path& at) { return test::writeDvdTitleSet(at).string(); }},
        {"streams that begin in part 2",
         [](const fs::path& at) { return test::writeDvdTitleSet(at, true).string(); }},
    };
    for (const Disc& disc : discs) {
        SCOPED_TRACE(disc.Name);
        test::TempFolder folder;
        const std::string input = disc.Write(folder.file("disc"));
        const fs::path two = folder.file("two.mkv"), one = folder.file("one.mkv");
        const MkvResult twoMade = make(input, two, Muxer::Mkvmerge);
        ASSERT_TRUE(twoMade.Checked);
        const MkvResult oneMade = make(input, one, Muxer::OnePass);
        ASSERT_TRUE(oneMade.Checked) << (oneMade.Problems.empty() ? "" : oneMade.Problems.front());
        EXPECT_FALSE(fs::exists(one.string() + ".work")) << "no work folder";

        const json twoJ = identify(two), oneJ = identify(one);
        EXPECT_TRUE(oneJ["warnings"].empty() && oneJ["errors"].empty()) << oneJ.dump();
        EXPECT_EQ(oneJ["container"]["properties"].value("title", ""), twoJ["container"]["properties"].value("title", ""));
        EXPECT_EQ(oneJ["chapters"], twoJ["chapters"]);
        ASSERT_EQ(oneJ["tracks"].size(), twoJ["tracks"].size());
        const std::size_t tracks = oneJ["tracks"].size();
        for (std::size_t i = 0; i < tracks; ++i) EXPECT_EQ(shownAs(oneJ["tracks"][i]), shownAs(twoJ["tracks"][i]));

        const auto oneTimes = packetTimes(one, tracks), twoTimes = packetTimes(two, tracks);
        for (std::size_t i = 0; i < tracks; ++i) {
            const json& track = oneJ["tracks"][i];
            if (track["type"] == "video" || track["codec"] == "PCM" || track["codec"] == "TrueHD") continue; // see above
            SCOPED_TRACE("track " + std::to_string(i) + " " + track["codec"].get<std::string>());
            ASSERT_EQ(oneTimes[i].size(), twoTimes[i].size()) << "frames";
            if (track["type"] != "subtitles") continue;
            for (std::size_t f = 0; f < oneTimes[i].size(); ++f)
                ASSERT_NEAR(oneTimes[i][f], twoTimes[i][f], 0.0011) << "frame " << f;
        }

        const test::ToolRun info = test::runTool({"mkvinfo", one.string()});
        EXPECT_TRUE(info.ok()) << info.Errors;
        for (const char* complaint : {"Warning", "Error", "warning", "error"})
            EXPECT_EQ(info.Output.find(complaint), std::string::npos) << info.Output;
        const test::ToolRun probed = test::runTool({"ffprobe", "-v", "warning", "-show_streams", "-show_chapters", one.string()});
        EXPECT_TRUE(probed.ok() && probed.Errors.empty()) << probed.Errors;
        for (std::size_t i = 0; i < tracks; ++i) {
            if (oneJ["tracks"][i]["type"] != "audio") continue;
            const test::ToolRun decoded = test::runTool(
                {"ffmpeg", "-nostdin", "-v", "error", "-i", one.string(), "-map", "0:" + std::to_string(i), "-f", "null", "-"});
            // The packer's time stamps (see above) can give two frames one millisecond, which the
            // null muxer names; every other line is a decoder's.
            std::istringstream said(decoded.Errors);
            for (std::string line; std::getline(said, line);)
                EXPECT_NE(line.find("non monotonically increasing dts"), std::string::npos) << "track " << i << ": " << line;
            EXPECT_TRUE(decoded.ok()) << "track " << i;
        }
    }
}

// Without mkvmerge on the PATH the one-pass path still makes the file, and ffprobe checks it:
// tracks, names, languages, flags, chapters, length and frames.
TEST(OnePassEquivalence, WithoutMkvmergeFfprobeChecksTheFile) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    test::TempFolder folder;
    const std::string input = test::writeMkvDisc(folder.file("disc")).string();
    const fs::path tools = folder.file("tools");
    fs::create_directories(tools);
    for (const char* tool : {"ffprobe", "ffmpeg"}) {
        const test::ToolRun which = test::runTool({"sh", "-c", std::string("command -v ") + tool});
        ASSERT_TRUE(which.ok());
        fs::create_symlink(which.Output.substr(0, which.Output.find('\n')), tools / tool);
    }
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", tools.c_str(), 1);
    const MkvResult made = make(input, folder.file("one.mkv"), Muxer::OnePass);
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(made.Checked) << (made.Problems.empty() ? "" : made.Problems.front());
    EXPECT_EQ(made.Plan.Tracks.size(), 7u);
    EXPECT_EQ(made.Plan.Chapters.size(), 2u);
    EXPECT_TRUE(fs::exists(folder.file("one.mkv")));
}

} // namespace
} // namespace korvath::mkv
