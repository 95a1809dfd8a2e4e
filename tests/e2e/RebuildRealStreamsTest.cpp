// The rebuild on real streams: an EVO of ffmpeg-encoded streams, detected and rebuilt with some
// boxes unticked. ffprobe must find exactly the kept streams in the copy, under their new ids,
// and demuxing the copy must give, stream for stream, the bytes that demuxing the original gives.

#include "EncodedStreams.h"
#include "EvoPacker.h"
#include "FileBytes.h"
#include "RunHarness.h"
#include "RunTool.h"
#include "SpuBuilder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using enum StreamGroup;

// Original sub-stream or stream id, its box, and what the copy calls it.
struct Track {
    const char* Name;
    int FfprobeId;        // the id ffmpeg gives the stream in the original (0x1E0 for video 0xE0)
    StreamGroup Group;
    int Box;
    bool Kept;
    int CopyId;           // ffmpeg's id in the copy
    int CopyBox;          // the box of the copy's detection run
    const char* Codec;    // ffprobe's codec_name
};

const Track Tracks[] = {
    {"MPEG-2 video",         0x1E0, Video,      0, true,  0x1E0, 0, "mpeg2video"},
    {"H.264 video",          0x1E3, Video,      1, false, 0,     0, nullptr},
    {"E-AC-3 0xC0",          0xC0,  Audio,      0, false, 0,     0, nullptr},
    {"E-AC-3 0xC1",          0xC1,  Audio,      1, true,  0xC0,  0, "eac3"},
    {"DTS 0x8A",             0x8A,  Audio,      2, true,  0x89,  1, "dts"},
    {"AC-3 0x83 (unchanged)", 0x83, Audio,      3, true,  0x83,  3, "ac3"},
    {"subpicture 0x20",      0x20,  Subpicture, 0, false, 0,     0, nullptr},
    {"subpicture 0x22",      0x22,  Subpicture, 2, true,  0x20,  0, "dvd_subtitle"},
};

Bytes realEvo() {
    const EncodedStreams& streams = encodedStreams();
    const double seconds = EncodedStreams::Seconds;
    EvoLayout layout;
    layout.Video.push_back({.StreamId = 0xE0, .Data = streams.Mpeg2, .Seconds = seconds});
    layout.Video.push_back({.StreamId = 0xE3, .Data = streams.H264, .Seconds = seconds});
    layout.Audio.push_back({.SubStreamId = 0xC0, .Data = streams.Eac3, .Seconds = seconds});
    layout.Audio.push_back({.SubStreamId = 0xC1, .Data = streams.Eac3, .Seconds = seconds});
    layout.Audio.push_back({.SubStreamId = 0x8A, .Data = streams.Dts, .Seconds = seconds});
    layout.Audio.push_back({.SubStreamId = 0x83, .Data = streams.Ac3, .Seconds = seconds});
    layout.Subpictures.push_back({.SubStreamId = 0x20, .Units = {{100000, buildSubpictureUnit(SpuBitmap::pattern(720, 120), {.Y = 400})}}});
    layout.Subpictures.push_back({.SubStreamId = 0x22, .Units = {{120000, buildSubpictureUnit(SpuBitmap::pattern(300, 60), {.X = 40})}}});
    return packEvo(layout);
}

// Detection and demux of a source with every box found ticked; the output of each box.
std::map<std::pair<StreamGroup, int>, Bytes> demuxAll(const fs::path& source, const fs::path& out) {
    fs::create_directories(out);
    RunHarness harness(source.string());
    harness.Options.OutputFolder = out.string();
    harness.Options.FastCheck = false;
    harness.Run.runDetection();
    harness.Run.runDemux();
    std::map<std::pair<StreamGroup, int>, Bytes> outputs;
    for (const std::string& line : harness.Log.Lines) {
        if (!line.starts_with("Creating ")) continue;
        const std::string path = line.substr(9);
        for (StreamGroup group : {Video, Audio, Subpicture})
            for (int box = 0; box < StreamPanel::boxCount(group); ++box)
                if (harness.Run.Panel.box(group, box).Ticked && path.find("." + harness.Run.Panel.box(group, box).Caption + ".") != std::string::npos)
                    outputs[{group, box}] = readFile(path);
    }
    return outputs;
}

TEST(RebuildRealStreams, FfprobeFindsTheKeptStreamsAndDemuxingGivesTheSameBytes) {
    TempFolder folder{"korvath-e2e-rebuild"};
    const fs::path source = folder.file("MOVIE.EVO");
    writeFile(source, realEvo());

    RunHarness harness(source.string());
    harness.Options.OutputFolder = folder.path().string();
    harness.Options.FastCheck = false;
    harness.Run.runDetection();
    for (const Track& track : Tracks) {
        ASSERT_TRUE(harness.Run.Panel.box(track.Group, track.Box).Ticked) << track.Name << " detected";
        harness.Run.Panel.setTicked(track.Group, track.Box, track.Kept);
    }
    harness.Run.runRebuild();
    const fs::path copy = folder.file("MOVIE.rebuilt.EVO");
    ASSERT_TRUE(harness.logged("Done."));

    const ToolRun probe = runTool({"ffprobe", "-v", "error", "-show_streams", "-of", "json", copy.string()});
    ASSERT_TRUE(probe.ok()) << probe.Errors;
    std::map<int, std::string> found;
    const nlohmann::json report = nlohmann::json::parse(probe.Output);
    for (const auto& stream : report["streams"])
        found[std::stoi(stream["id"].get<std::string>(), nullptr, 16)] = stream["codec_name"].get<std::string>();
    std::map<int, std::string> expected;
    for (const Track& track : Tracks)
        if (track.Kept) expected[track.CopyId] = track.Codec;
    EXPECT_EQ(found, expected);

    const auto original = demuxAll(source, folder.file("original"));
    const auto rebuilt = demuxAll(copy, folder.file("rebuilt"));
    std::size_t compared = 0;
    for (const Track& track : Tracks) {
        if (!track.Kept) continue;
        SCOPED_TRACE(track.Name);
        const auto before = original.find({track.Group, track.Box});
        const auto after = rebuilt.find({track.Group, track.CopyBox});
        ASSERT_NE(before, original.end());
        ASSERT_NE(after, rebuilt.end());
        EXPECT_FALSE(before->second.empty());
        EXPECT_TRUE(before->second == after->second) << before->second.size() << " bytes, then " << after->second.size();
        ++compared;
    }
    EXPECT_EQ(compared, 5u);
    EXPECT_EQ(rebuilt.size(), 5u) << "nothing else in the copy";
}

} // namespace
} // namespace korvath::test
