// The one-pass path against the mkvmerge path, on the test discs, whose packets carry the time
// stamps of the access units they begin (EvoPacker): the same tracks and properties in
// mkvmerge -J, the same number of frames in every track, packet times within a millisecond
// (audio, subtitles; both files keep whole milliseconds, mkvmerge cutting to the one below and
// libavformat rounding, so a millisecond more is allowed) and within a field (video); and a
// file that mkvmerge, mkvinfo and ffprobe read without a complaint and ffmpeg decodes whole.
//
// Where the mkvmerge path is known to put frames elsewhere than their time stamps say, the table
// of KnownDifferences names the disc, the tracks, what each path does, and how far apart the
// frames after that point are.
#include "MkvDisc.h"
#include "MkvJob.h"
#include "RunTool.h"
#include "TempFolder.h"
#include "TestHost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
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

MkvResult make(const std::string& input, const fs::path& out, Muxer muxer, Lines& log) {
    test::CountingControl control;
    const Formatter format{"h:mm:ss", "."};
    MkvJob job(log, control, format);
    MkvRequest request;
    request.Input = input;
    request.Output = out.string();
    request.Writer = muxer;
    return job.run(request);
}

MkvResult make(const std::string& input, const fs::path& out, Muxer muxer) {
    Lines log;
    return make(input, out, muxer, log);
}

json identify(const fs::path& mkv) {
    const test::ToolRun run = test::runTool({"mkvmerge", "-J", mkv.string()});
    EXPECT_TRUE(run.ok()) << run.Output;
    return json::parse(run.Output);
}

// Each track's packet times in seconds, in the order they are shown.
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
    for (std::vector<double>& track : times) std::sort(track.begin(), track.end());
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

constexpr double Never = std::numeric_limits<double>::infinity();

// Where the mkvmerge path is known wrong: from From (seconds, in the one-pass file) the frames of
// the disc's tracks of this type (and codec, when named) sit Shift later in the mkvmerge-path
// file, within Within; the one-pass file has ExtraFrames more (fewer: negative) just before From.
struct KnownDifference {
    const char* Disc;
    const char* Type;
    const char* Codec; // empty: every track of the type
    double From, Shift, Within;
    int ExtraFrames;
    const char* OnePass;  // what the one-pass path does
    const char* Mkvmerge; // what the mkvmerge path does
};

const KnownDifference KnownDifferences[] = {
    {"a 480 ms gap at a join", "video", "", 2.08, -0.48, 0.001, 0,
     "part 2's pictures at their time stamps, 480 ms after part 1's, with their sound and chapter",
     "part 2's pictures appended frame by frame to part 1's: 480 ms early, before their sound and chapter"},
    {"a 480 ms gap at a join", "audio", "", 2.08, 0, 0.030, 0, "part 2's frames at their time stamps",
     "part 2's frames in a piece of their own, placed by the rate of the bytes before it: up to 25 ms off"},
    {"audio that starts before the video", "audio", "", 1.595, 0.032, 0.001, -1,
     "part 2's sound 5 ms before part 2's pictures, as its time stamps say; part 1's last frame, which it overlaps, "
     "trimmed",
     "part 2's sound appended to part 1's, which runs on 27 ms past part 1's pictures: 32 ms late, and that frame kept"},
};

const KnownDifference* knownDifference(const std::string& disc, const json& track) {
    for (const KnownDifference& known : KnownDifferences)
        if (disc == known.Disc && track["type"] == known.Type && (*known.Codec == 0 || track["codec"] == known.Codec)) return &known;
    return nullptr;
}

// The largest distance between the two files' frames (seconds), checked against `within` (and a
// known difference's), frame counts included.
double compareTimes(const std::vector<double>& one, const std::vector<double>& two, double within, const KnownDifference* known) {
    const double from = known ? known->From : Never;
    const auto split = std::lower_bound(one.begin(), one.end(), from - 0.0005);
    const std::size_t before = static_cast<std::size_t>(split - one.begin()), after = one.size() - before;
    EXPECT_EQ(static_cast<int>(one.size()) - static_cast<int>(two.size()), known ? known->ExtraFrames : 0) << "frames";
    if (before + after > two.size()) return Never;
    double largest = 0;
    for (std::size_t f = 0; f < before; ++f) {
        EXPECT_NEAR(one[f], two[f], within) << "frame " << f;
        largest = std::max(largest, std::fabs(one[f] - two[f]));
    }
    // After the known difference, from the end: the frames an overlap left out lie before it.
    for (std::size_t f = 0; f < after; ++f) {
        const double ours = one[before + f], theirs = two[two.size() - after + f];
        EXPECT_NEAR(theirs - ours, known->Shift, known->Within) << "frame " << before + f;
        largest = std::max(largest, std::fabs(theirs - ours - known->Shift));
    }
    return largest;
}

TEST(OnePassEquivalence, TheOnePassFileHasTheTracksTimesAndFramesOfTheMkvmergeFile) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    const Disc discs[] = {
        {"the split HD DVD feature", [](const fs::path& at) { return test::writeMkvDisc(at).string(); }},
        {"a DVD title set of three VOBs", [](const fs::path& at) { return test::writeDvdTitleSet(at).string(); }},
        {"a film with 3:2 pulldown", [](const fs::path& at) { return test::writeFilmTitleSet(at).string(); }},
        {"streams that begin in part 2", [](const fs::path& at) { return test::writeDvdTitleSet(at, true).string(); }},
        {"a 480 ms gap at a join",
         [](const fs::path& at) { return test::writeMkvDisc(at, test::MkvDiscForm{.JoinGap = Ticks::fromMs(480)}).string(); }},
        {"audio that starts before the video", [](const fs::path& at) { return test::writeEarlyAudioTitleSet(at).string(); }},
    };
    for (const Disc& disc : discs) {
        SCOPED_TRACE(disc.Name);
        test::TempFolder folder;
        const std::string input = disc.Write(folder.file("disc"));
        const fs::path two = folder.file("two.mkv"), one = folder.file("one.mkv");
        const MkvResult twoMade = make(input, two, Muxer::Mkvmerge);
        ASSERT_TRUE(twoMade.Checked) << (twoMade.Problems.empty() ? "" : twoMade.Problems.front());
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
            const json& track = twoJ["tracks"][i];
            const std::string codec = track["codec"];
            SCOPED_TRACE("track " + std::to_string(i) + " " + codec);
            // A field of the video (half its frame), a millisecond and the files' clocks' for the rest.
            const double within = track["type"] == "video" ? track["properties"].value("default_duration", 40'000'000) / 2e9 : 0.0021;
            const KnownDifference* known = knownDifference(disc.Name, oneJ["tracks"][i]);
            const double largest = compareTimes(oneTimes[i], twoTimes[i], within, known);
            std::cout << "[ table    ] " << disc.Name << " | " << track["type"].get<std::string>() << " " << codec << " | frames "
                      << oneTimes[i].size() << (oneTimes[i].size() == twoTimes[i].size() ? " equal" : " / " + std::to_string(twoTimes[i].size()))
                      << " | largest difference " << std::round(largest * 1e4) / 10 << " ms" << (known ? " beyond the known one" : "")
                      << "\n";
        }

        const test::ToolRun info = test::runTool({"mkvinfo", one.string()});
        EXPECT_TRUE(info.ok()) << info.Errors;
        for (const char* complaint : {"Warning", "Error", "warning", "error"})
            EXPECT_EQ(info.Output.find(complaint), std::string::npos) << info.Output;
        const test::ToolRun probed = test::runTool({"ffprobe", "-v", "warning", "-show_streams", "-show_chapters", one.string()});
        EXPECT_TRUE(probed.ok() && probed.Errors.empty()) << probed.Errors;
        // Every audio and video track decoded (on the file's own clock: at the frame rate's, the
        // null muxer would find two of a film's pictures on one tick), every subtitle too.
        const test::ToolRun decoded = test::runTool({"ffmpeg", "-nostdin", "-v", "error", "-i", one.string(), "-map", "0", "-c:s", "copy",
                                                     "-enc_time_base:v", "-1", "-f", "null", "-"});
        EXPECT_TRUE(decoded.ok() && decoded.Errors.empty()) << decoded.Errors;
        const test::ToolRun subtitles = test::runTool({"ffprobe", "-v", "error", "-select_streams", "s", "-show_frames", one.string()});
        EXPECT_TRUE(subtitles.ok() && subtitles.Errors.empty()) << subtitles.Errors;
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
