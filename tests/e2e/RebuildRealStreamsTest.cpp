// The rebuild on real streams: a split HD DVD feature and a DVD VOB of ffmpeg-encoded streams,
// detected and rebuilt with some boxes unticked. ffprobe must find exactly the kept streams in the copy, under their new ids,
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
    // Index of the box within its Group, so the same number can occur once for video, once for
    // audio and once for subpictures. The test uses Group and Box together, both to tick the panel
    // and to look up the demuxed bytes of the original.
    int Box;
    bool Kept;
    // Read only when Kept is set; a dropped track leaves it at 0, along with CopyBox.
    int CopyId;           // ffmpeg's id in the copy
    // Differs from Box when the stream is renumbered: DTS 0x8A sits in box 2 of the original,
    // becomes 0x89 and is then looked up in box 1 of the copy. AC-3 0x83 keeps both its id and box
    // 3.
    int CopyBox;          // the box of the copy's detection run
    // Null for a dropped track, which is why the test checks Kept before it builds a string from
    // it.
    const char* Codec;    // ffprobe's codec_name
};

// An HD DVD feature split over two files at a pack boundary, and a DVD VOB.
const Track FeatureTracks[] = {
    {"MPEG-2 video",         0x1E0, Video,      0, true,  0x1E0, 0, "mpeg2video"},
    {"H.264 video",          0x1E3, Video,      1, false, 0,     0, nullptr},
    {"E-AC-3 0xC0",          0xC0,  Audio,      0, false, 0,     0, nullptr},
    {"E-AC-3 0xC1",          0xC1,  Audio,      1, true,  0xC0,  0, "eac3"},
    {"DTS 0x8A",             0x8A,  Audio,      2, true,  0x89,  1, "dts"},
    {"AC-3 0x83 (unchanged)", 0x83, Audio,      3, true,  0x83,  3, "ac3"},
    {"AC-3 0x84 (unticked)", 0x84,  Audio,      4, false, 0,     0, nullptr},
    {"subpicture 0x20",      0x20,  Subpicture, 0, false, 0,     0, nullptr},
    {"subpicture 0x22",      0x22,  Subpicture, 2, true,  0x20,  0, "dvd_subtitle"},
};

// Must list the streams dvdVob() packs, one row each. LPCM 0xA3 keeps its number although 0xA4
// goes, while subpicture 0x21 moves down to 0x20 and so from box 1 to box 0.
const Track VobTracks[] = {
    {"MPEG-2 video",         0x1E0, Video,      0, true,  0x1E0, 0, "mpeg2video"},
    {"AC-3 0x80",            0x80,  Audio,      0, true,  0x80,  0, "ac3"},
    {"AC-3 0x81 (unticked)", 0x81,  Audio,      1, false, 0,     0, nullptr},
    {"DTS 0x8A (unticked)",  0x8A,  Audio,      2, false, 0,     0, nullptr},
    {"LPCM 0xA3",            0xA3,  Audio,      3, true,  0xA3,  3, "pcm_dvd"},
    {"LPCM 0xA4 (unticked)", 0xA4,  Audio,      4, false, 0,     0, nullptr},
    {"subpicture 0x21",      0x21,  Subpicture, 1, true,  0x20,  0, "dvd_subtitle"},
    {"subpicture 0x22 (unticked)", 0x22, Subpicture, 2, false, 0, 0, nullptr},
};

AudioTrack lpcmTrack(std::uint8_t id) {
    AudioTrack lpcm{.SubStreamId = id, .Data = encodedStreams().Lpcm, .Seconds = EncodedStreams::Seconds};
    lpcm.Header.LpcmFormat = lpcmFormatByte(16, EncodedStreams::LpcmRate, EncodedStreams::LpcmChannels);
    // Bytes of one sample for all channels: two bytes per 16-bit sample, so 4 for stereo. It has
    // to change together with the 16 passed to lpcmFormatByte.
    lpcm.Alignment = 2 * EncodedStreams::LpcmChannels;
    return lpcm;
}

// The ids here must agree with FeatureTracks. Both E-AC-3 tracks carry the same data, as do both
// AC-3 tracks, so comparing bytes can't tell such twins apart; the ids and boxes have to.
Bytes featureEvo() {
    const EncodedStreams& streams = encodedStreams();
    const double seconds = EncodedStreams::Seconds;
    EvoLayout layout;
    layout.Video.push_back({.StreamId = 0xE0, .Data = streams.Mpeg2, .Seconds = seconds});
    layout.Video.push_back({.StreamId = 0xE3, .Data = streams.H264, .Seconds = seconds});
    layout.Audio.push_back({.SubStreamId = 0xC0, .Data = streams.Eac3, .Seconds = seconds});
    layout.Audio.push_back({.SubStreamId = 0xC1, .Data = streams.Eac3, .Seconds = seconds});
    layout.Audio.push_back({.SubStreamId = 0x8A, .Data = streams.Dts, .Seconds = seconds});
    layout.Audio.push_back({.SubStreamId = 0x83, .Data = streams.Ac3, .Seconds = seconds});
    layout.Audio.push_back({.SubStreamId = 0x84, .Data = streams.Ac3, .Seconds = seconds});
    // The two subpictures differ in bitmap size and position, so their units differ and a mix-up
    // between 0x20 and 0x22 shows in the byte comparison.
    layout.Subpictures.push_back({.SubStreamId = 0x20, .Units = {{100000, buildSubpictureUnit(SpuBitmap::pattern(720, 120), {.Y = 400})}}});
    layout.Subpictures.push_back({.SubStreamId = 0x22, .Units = {{120000, buildSubpictureUnit(SpuBitmap::pattern(300, 60), {.X = 40})}}});
    return packEvo(layout);
}

Bytes dvdVob() {
    const EncodedStreams& streams = encodedStreams();
    const double seconds = EncodedStreams::Seconds;
    EvoLayout layout;
    layout.Video.push_back({.StreamId = 0xE0, .Data = streams.Mpeg2, .Seconds = seconds});
    layout.Audio.push_back({.SubStreamId = 0x80, .Data = streams.Ac3, .Seconds = seconds});
    layout.Audio.push_back({.SubStreamId = 0x81, .Data = streams.Ac3, .Seconds = seconds});
    layout.Audio.push_back({.SubStreamId = 0x8A, .Data = streams.Dts, .Seconds = seconds});
    layout.Audio.push_back(lpcmTrack(0xA3));
    layout.Audio.push_back(lpcmTrack(0xA4));
    layout.Subpictures.push_back({.SubStreamId = 0x21, .Units = {{100000, buildSubpictureUnit(SpuBitmap::pattern(720, 120), {.Y = 400})}}});
    layout.Subpictures.push_back({.SubStreamId = 0x22, .Units = {{120000, buildSubpictureUnit(SpuBitmap::pattern(300, 60), {.X = 40})}}});
    return packEvo(layout);
}

TEST(RebuildRealStreams, FfprobeFindsExactlyTheTickedStreamsAndDemuxingGivesTheSameBytes) {
    if (!toolAvailable("ffmpeg") || !toolAvailable("ffprobe")) GTEST_SKIP() << "ffmpeg and ffprobe are needed";
    struct Source {
        const char* Name;
        std::vector<std::pair<const char*, Bytes>> Files; // the first is the source; a second continues it
        std::vector<Track> Tracks;
        const char* Copy;
    };
    const Bytes feature = featureEvo();
    // Dividing by PackSize before halving rounds down to whole packs: 7 packs would give 3 to the
    // first file and 4 to the second. Halving the byte count directly could cut through a pack.
    const std::size_t half = feature.size() / PackSize / 2 * PackSize;
    const Source sources[] = {
        {"split HD DVD feature",
         {{"FEATURE_1.EVO", Bytes(feature.begin(), feature.begin() + static_cast<std::ptrdiff_t>(half))},
          {"FEATURE_2.EVO", Bytes(feature.begin() + static_cast<std::ptrdiff_t>(half), feature.end())}},
         {std::begin(FeatureTracks), std::end(FeatureTracks)},
         "FEATURE_1_2.rebuilt.EVO"},
        {"DVD VOB", {{"VTS_01_1.VOB", dvdVob()}}, {std::begin(VobTracks), std::end(VobTracks)}, "VTS_01_1.rebuilt.EVO"},
    };
    for (const Source& src : sources) {
        SCOPED_TRACE(src.Name);
        // A new folder for each source, so no output of the previous round can be taken for this
        // one's.
        TempFolder folder{"korvath-e2e-rebuild"};
        for (const auto& [name, bytes] : src.Files) writeFile(folder.file(name), bytes);
        const fs::path source = folder.file(src.Files.front().first);

        // Only the first file is named; the run has to find the second one by itself.
        RunHarness harness(source.string());
        harness.Options.OutputFolder = folder.path().string();
        harness.Options.FastCheck = false;
        harness.Run.runDetection();
        for (const Track& track : src.Tracks) {
            // Every track must start out ticked, the unwanted ones too. Otherwise a stream the
            // detection missed would be absent from the copy and look as if unticking had removed
            // it.
            ASSERT_TRUE(harness.Run.Panel.box(track.Group, track.Box).Ticked) << track.Name << " detected";
            harness.Run.Panel.setTicked(track.Group, track.Box, track.Kept);
        }
        harness.Run.runRebuild();
        const fs::path copy = folder.file(src.Copy);
        ASSERT_TRUE(harness.logged("Done."));

        const ToolRun probe = runTool({"ffprobe", "-v", "error", "-show_streams", "-of", "json", copy.string()});
        ASSERT_TRUE(probe.ok()) << probe.Errors;
        std::map<int, std::string> found;
        const nlohmann::json report = nlohmann::json::parse(probe.Output);
        // ffprobe writes the id as hexadecimal text. Base 16 accepts the 0x prefix, so "0x1e0"
        // becomes 480, the same key as 0x1E0 in the table.
        for (const auto& stream : report["streams"])
            found[std::stoi(stream["id"].get<std::string>(), nullptr, 16)] = stream["codec_name"].get<std::string>();
        std::map<int, std::string> expected;
        for (const Track& track : src.Tracks)
            if (track.Kept) expected[track.CopyId] = track.Codec;
        EXPECT_EQ(found, expected);

        // The source demuxed as a whole (its second file followed), the copy as one file.
        const auto original = demuxEveryStream(source, folder.file("original"));
        // Goes to a folder of its own, apart from the original's demuxed files.
        const auto rebuilt = demuxEveryStream(copy, folder.file("rebuilt"));
        std::size_t kept = 0;
        for (const Track& track : src.Tracks) {
            if (!track.Kept) continue;
            SCOPED_TRACE(track.Name);
            ++kept;
            const auto before = original.find({track.Group, track.Box});
            const auto after = rebuilt.find({track.Group, track.CopyBox});
            ASSERT_NE(before, original.end());
            ASSERT_NE(after, rebuilt.end());
            // Two empty streams would compare equal, so the original must have given some bytes.
            EXPECT_FALSE(before->second.empty());
            // Compared inside EXPECT_TRUE so that a failure prints the two sizes instead of
            // dumping both streams.
            EXPECT_TRUE(before->second == after->second) << before->second.size() << " bytes, then " << after->second.size();
        }
        // The loop looks up only kept tracks, so a leftover stream shows up here alone: the
        // feature must give 5 streams and the VOB 4.
        EXPECT_EQ(rebuilt.size(), kept) << "nothing else in the copy";
    }
}

} // namespace
} // namespace korvath::test
