// End to end on real streams: ffmpeg encodes them, the test packs them into an EVO with each
// audio stream starting at its own offset from the video, korvath-cli demuxes it, and mkvmerge
// muxes the outputs with the delays of the --json report.
#include "CliProcess.h"
#include "EncodedStreams.h"
#include "RunTool.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Track {
    bool Video;
    std::uint8_t Code; // stream id for video, sub-stream id for audio
    const Bytes* Data;
    int OffsetMs;      // first PTS after the video's
    const char* FfmpegFormat;
    bool Muxed;        // given to mkvmerge (raw LPCM is not)
};

// One packet of each track in turn, each in a pack of its own; only a track's first packet
// carries a time stamp, which is all the demuxer reads of them.
Bytes packTracks(const std::vector<Track>& tracks, std::uint64_t videoPts) {
    std::vector<std::vector<Bytes>> pieces;
    for (const Track& track : tracks) pieces.push_back(splitPayload(*track.Data, 1900));
    PsBuilder builder;
    for (std::size_t round = 0;; ++round) {
        bool any = false;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            if (round >= pieces[i].size()) continue;
            any = true;
            const Track& track = tracks[i];
            const std::uint64_t pts = videoPts + static_cast<std::uint64_t>(track.OffsetMs) * 90;
            builder.packHeader();
            if (track.Video) builder.pes(track.Code, pieces[i][round], round == 0 ? TimeStamp{PtsDts{pts, pts - 3600}} : NoPts{});
            else builder.privateAudio(track.Code, pieces[i][round], round == 0 ? TimeStamp{Pts{pts}} : NoPts{});
            builder.fillPack();
        }
        if (!any) return builder.take();
    }
}

bool available(const std::vector<std::string>& versionCommand) {
    try {
        return runTool(versionCommand).ok();
    } catch (const std::runtime_error&) {
        return false;
    }
}

TEST(MuxSync, DemuxedStreamsMuxInSyncWithTheReportedDelays) {
    if (!available({"ffmpeg", "-version"}) || !available({"mkvmerge", "--version"}))
        GTEST_SKIP() << "needs ffmpeg and mkvmerge";
    const EncodedStreams& encoded = encodedStreams();
    const std::vector<Track> tracks = {
        {true, 0xE0, &encoded.Mpeg2, 0, "mpegvideo", true},
        {false, 0x80, &encoded.Ac3, 120, "ac3", true},
        {false, 0xC1, &encoded.Eac3, 40, "eac3", true},
        {false, 0x8A, &encoded.Dts, 300, "dts", true},
        {false, 0xB3, &encoded.TrueHd, 64, "truehd", true},
        {false, 0xA4, &encoded.Lpcm, 0, nullptr, false},
    };
    TempFolder folder;
    const fs::path source = folder.file("MOVIE.EVO"), out = folder.file("out");
    fs::create_directory(out);
    writeFile(source, packTracks(tracks, 0x1234567));

    const CliResult cli = runCli({"demux", source.string(), "-o", out.string(), "--json"});
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
    const json report = json::parse(cli.Out);
    ASSERT_EQ(report["streams"].size(), tracks.size());

    std::vector<std::string> mux{"mkvmerge", "-q", "-o", folder.file("movie.mkv").string()};
    std::vector<int> muxedDelays;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const Track& track = tracks[i];
        const json& stream = report["streams"][i];
        SCOPED_TRACE(stream.dump());
        ASSERT_EQ(stream["code"], track.Code);
        const std::string output = stream["output"];
        EXPECT_EQ(readFile(output), *track.Data) << "the demuxed bytes are the stream that went in";
        EXPECT_EQ(stream["delay_ms"], track.OffsetMs);

        std::vector<std::string> decode{"ffmpeg", "-nostdin", "-v", "error"};
        if (track.FfmpegFormat) decode.insert(decode.end(), {"-f", track.FfmpegFormat});
        else decode.insert(decode.end(), {"-f", "s16be", "-ar", "48000", "-ac", "2"});
        decode.insert(decode.end(), {"-i", output, "-f", "null", "-"});
        const ToolRun decoded = runTool(decode);
        EXPECT_TRUE(decoded.ok() && decoded.Errors.empty()) << decoded.Errors;

        if (!track.Muxed) continue;
        if (!track.Video) {
            mux.push_back("--sync");
            mux.push_back("0:" + std::to_string(stream["delay_ms"].get<int>()));
            muxedDelays.push_back(stream["delay_ms"]);
        }
        mux.push_back(output);
    }
    const ToolRun muxed = runTool(mux);
    ASSERT_TRUE(muxed.ok()) << muxed.Output << muxed.Errors;

    const ToolRun identified = runTool({"mkvmerge", "-J", folder.file("movie.mkv").string()});
    ASSERT_TRUE(identified.ok());
    const json mkv = json::parse(identified.Output);
    ASSERT_EQ(mkv["tracks"].size(), muxedDelays.size() + 1);
    const double videoStartMs = mkv["tracks"][0]["properties"]["minimum_timestamp"].get<double>() / 1e6;
    for (std::size_t i = 0; i < muxedDelays.size(); ++i) {
        const json& track = mkv["tracks"][i + 1];
        const double startMs = track["properties"]["minimum_timestamp"].get<double>() / 1e6;
        EXPECT_NEAR(startMs - videoStartMs, muxedDelays[i], 1.0) << track["codec"];
    }
}

} // namespace
} // namespace korvath::test
