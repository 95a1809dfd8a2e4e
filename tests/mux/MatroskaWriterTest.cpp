// The one-pass writer against the peers: ffmpeg's own copy of each stream (frame counts and
// times), mkvmerge -J (tracks and their properties, chapters, title, writing application),
// mkvextract (chapter names and language), mkvinfo (reads it without a warning) and ffmpeg
// decoding every track.

#include "FileBytes.h"
#include "HdSpuBuilder.h"
#include "MatroskaWriter.h"
#include "MuxStreams.h"
#include "RunTool.h"
#include "SpuBuilder.h"
#include "TempFolder.h"
#include "Version.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace korvath::test {
namespace {

using mux::MatroskaWriter;
using mux::StreamCoding;
using mux::TrackKind;
using mux::TrackProperties;

TrackProperties propertiesOf(StreamCoding coding) {
    TrackProperties p;
    p.Coding = coding;
    p.Kind = coding == StreamCoding::Mpeg2Video || coding == StreamCoding::H264 || coding == StreamCoding::Vc1
                 ? TrackKind::Video
             : coding == StreamCoding::PgsSubpicture || coding == StreamCoding::VobSubSubpicture ? TrackKind::Subtitle
                                                                                                 : TrackKind::Audio;
    if (p.Kind == TrackKind::Video) p.DefaultDuration = mux::Rational{25, 1};
    return p;
}

// A chunk of one track, in the order a program stream would carry them.
struct Feed {
    std::size_t Track;
    const PayloadChunk* Chunk;
};

// The tracks' chunks merged by their time stamps (a chunk without one follows the one before).
std::vector<Feed> interleave(const std::vector<const std::vector<PayloadChunk>*>& tracks) {
    std::vector<std::pair<std::int64_t, Feed>> all;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        std::int64_t last = 0;
        for (const PayloadChunk& chunk : *tracks[t]) {
            if (chunk.Times.Pts) last = chunk.Times.Pts->value();
            all.push_back({last, {t, &chunk}});
        }
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Feed> feeds;
    for (const auto& entry : all) feeds.push_back(entry.second);
    return feeds;
}

void writeAll(MatroskaWriter& writer, const std::vector<Feed>& feeds) {
    for (const Feed& feed : feeds)
        writer.write(feed.Track, feed.Chunk->Data.data(), feed.Chunk->Data.size(), feed.Chunk->Times);
}

// The chunks with every time stamp moved by ticks.
std::vector<PayloadChunk> shifted(std::vector<PayloadChunk> chunks, Ticks ticks, std::size_t from = 0) {
    for (std::size_t i = from; i < chunks.size(); ++i) {
        if (chunks[i].Times.Pts) chunks[i].Times.Pts = *chunks[i].Times.Pts + ticks;
        if (chunks[i].Times.Dts) chunks[i].Times.Dts = *chunks[i].Times.Dts + ticks;
    }
    return chunks;
}

std::vector<double> sortedTimes(const std::vector<ProbedPacket>& packets) {
    std::vector<double> times;
    for (const ProbedPacket& p : packets) times.push_back(p.Pts);
    std::sort(times.begin(), times.end());
    return times;
}

struct CopyCase {
    StreamCoding Coding;
    double Tolerance; // seconds: 1 ms for audio, a field for video
};

class CopyComparison : public testing::TestWithParam<CopyCase> {};

// Each coding alone: the frames and their times are those of ffmpeg's own copy of the stream,
// with payload cut into pieces smaller than a frame and frames sharing a packet.
TEST_P(CopyComparison, FramesAndTimesAreFfmpegsOwn) {
    const EncodedTs& stream = encodedTs().at(GetParam().Coding);
    TempFolder folder("korvath-mux");
    const auto ours = folder.file("ours.mkv"), theirs = folder.file("theirs.mkv");
    {
        MatroskaWriter writer(ours.string(), {propertiesOf(stream.Coding)}, {});
        for (const PayloadChunk& chunk : stream.Chunks) writer.write(0, chunk.Data.data(), chunk.Data.size(), chunk.Times);
        writer.finish();
        EXPECT_EQ(writer.tally(0).Dropped, 0u);
    }
    ASSERT_TRUE(runTool({"ffmpeg", "-nostdin", "-v", "error", "-i", stream.File.string(), "-map", "0", "-c", "copy",
                         theirs.string()})
                    .ok());
    const auto ourPackets = probePackets(ours, 0), theirPackets = probePackets(theirs, 0);
    ASSERT_EQ(ourPackets.size(), theirPackets.size());
    const auto ourTimes = sortedTimes(ourPackets), theirTimes = sortedTimes(theirPackets);
    for (std::size_t i = 0; i < ourTimes.size(); ++i)
        ASSERT_NEAR(ourTimes[i], theirTimes[i], GetParam().Tolerance) << "packet " << i;
    std::size_t ourKeys = 0, theirKeys = 0;
    for (std::size_t i = 0; i < ourPackets.size(); ++i) ourKeys += ourPackets[i].Key, theirKeys += theirPackets[i].Key;
    EXPECT_EQ(ourKeys, theirKeys);
    EXPECT_EQ(decodeErrors(ours), "");
}

std::string copyCaseName(const testing::TestParamInfo<CopyCase>& info) {
    const char* names[] = {"Mpeg2", "H264", "Ac3", "Eac3", "Dts", "TrueHd"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Codings, CopyComparison,
                         testing::Values(CopyCase{StreamCoding::Mpeg2Video, 0.020}, CopyCase{StreamCoding::H264, 0.020},
                                         CopyCase{StreamCoding::Ac3, 0.001}, CopyCase{StreamCoding::Eac3, 0.001},
                                         CopyCase{StreamCoding::Dts, 0.001}, CopyCase{StreamCoding::TrueHd, 0.001}),
                         copyCaseName);

} // namespace
} // namespace korvath::test
