// Every stream its own file, on sources the way users meet them: DVD VOBs written by ffmpeg's
// DVD muxer (AC-3, DTS and LPCM all numbered 0 and so sharing audio slot 0; MPEG audio beside
// AC-3), an HD DVD EVO whose DD+, MLP and DTS-HD tracks are all numbered 0, and MPEG-1 system
// streams written by ffmpeg's VCD and MPEG muxers (MPEG-1 or MPEG-2 video, MP2). Read EVO and Demux
// with every box the detection ticked must give each stream its own output, byte for byte what
// ffmpeg's stream copy of the same stream gives, and ffmpeg must decode each output.

#include "EncodedStreams.h"
#include "EvoPacker.h"
#include "FileBytes.h"
#include "RunHarness.h"
#include "RunTool.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// One output the demux run must create, and how ffmpeg gives the same stream from the source.
struct Output {
    const char* Name;   // after the source's base name and a dot
    int FfmpegId;       // the stream's id as ffmpeg numbers it (0x1E0 for video 0xE0)
    Args FromSource;    // ffmpeg's output options for the same bytes
    Args RawInput;      // how ffmpeg is told what a headerless output holds
};

const Args S16be{"-f", "s16be"};
const Args LpcmInput{"-f", "s16be", "-ar", "48000", "-ac", "2"};

struct Source {
    const char* Name;
    const char* File;
    Args Make; // ffmpeg's arguments that write it, before the file name; empty: built in code
    std::vector<Output> Outputs;
    std::vector<std::string> ReadLines; // lines the read log must hold
};

Args dvdSource(const Args& streams) {
    Args argv{"ffmpeg", "-nostdin", "-v", "fatal", "-y", "-f", "lavfi", "-i", "testsrc=size=720x576:rate=25"};
    for (const char* tone : {"440", "660", "880"})
        argv.insert(argv.end(), {"-f", "lavfi", "-i", std::string("sine=sample_rate=48000:frequency=") + tone});
    argv.insert(argv.end(), {"-t", "1.2", "-c:v", "mpeg2video", "-ac", "2"});
    argv.insert(argv.end(), streams.begin(), streams.end());
    argv.insert(argv.end(), {"-f", "dvd"});
    return argv;
}

// An MPEG-1 system stream (ffmpeg's VCD and MPEG muxers: MPEG-1 packs and packet headers, with
// stuffing bytes, STD buffer fields and PTS-only or PTS and DTS fields) of this video and MP2.
Args systemStream(const char* video, const char* muxer) {
    return {"ffmpeg", "-nostdin", "-v", "fatal", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-f", "lavfi",
            "-i", "sine=sample_rate=44100", "-t", "1", "-c:v", video, "-c:a", "mp2", "-b:a", "64k", "-f", muxer};
}

// DD+ 0xC0, MLP 0xB0 and DTS-HD 0x88: three kinds, all numbered 0, all in audio slot 0.
Bytes hdDvdFeature() {
    const EncodedStreams& streams = encodedStreams();
    const double seconds = EncodedStreams::Seconds;
    EvoLayout layout;
    layout.Video.push_back({.StreamId = 0xE2, .Data = streams.H264, .Seconds = seconds});
    layout.Audio.push_back({.SubStreamId = 0xC0, .Data = streams.Eac3, .Seconds = seconds});
    layout.Audio.push_back({.SubStreamId = 0xB0, .Data = streams.TrueHd, .Seconds = seconds});
    layout.Audio.push_back({.SubStreamId = 0x88, .Data = streams.Dts, .Seconds = seconds});
    return packEvo(layout);
}

constexpr const char* Shares = "   Shares its slot with an earlier stream: written to its own file";

const std::vector<Source> Sources{
    {"DVD with AC-3, DTS and LPCM",
     "VTS_01_1.VOB",
     dvdSource({"-map", "0", "-map", "1", "-map", "2", "-map", "3", "-c:a:0", "ac3", "-c:a:1", "dca", "-strict", "-2",
                "-c:a:2", "pcm_s16be"}),
     {{"MPEG-2.stream.0.mpv", 0x1E0, {"-c", "copy", "-f", "mpeg2video"}, {}},
      {"DD.stream.00.mpa", 0x80, {"-c", "copy", "-f", "ac3"}, {}},
      {"DTSHD.stream.00.mpa", 0x88, {"-c", "copy", "-f", "dts"}, {}},
      // ffmpeg hands DVD LPCM on with its header bytes: its decoded samples are the bytes
      {"LPCM.stream.00.mpa", 0xA0, S16be, LpcmInput}},
     {"DD audio stream 0 found!", "DTS HD audio stream 0 found!", Shares, "LPCM audio stream 0 found!", Shares}},
    {"DVD with AC-3 and two MPEG audio tracks",
     "VTS_02_1.VOB",
     dvdSource({"-map", "0", "-map", "1", "-map", "2", "-map", "3", "-c:a:0", "ac3", "-c:a:1", "mp2", "-c:a:2", "mp2"}),
     {{"MPEG-2.stream.0.mpv", 0x1E0, {"-c", "copy", "-f", "mpeg2video"}, {}},
      {"DD.stream.00.mpa", 0x80, {"-c", "copy", "-f", "ac3"}, {}},
      {"MPA.stream.00.mpa", 0x1C0, {"-c", "copy", "-f", "mp2"}, {}},
      {"MPA.stream.01.mpa", 0x1C1, {"-c", "copy", "-f", "mp2"}, {}}},
     {"MPEG audio stream 0 found!", Shares, "MPEG audio stream 1 found!"}},
    {"HD DVD with DD+, MLP and DTS-HD",
     "FEATURE_1.EVO",
     {},
     {{"H.264.stream.0.mpv", 0x1E2, {"-c", "copy", "-f", "h264"}, {}},
      {"DD+.stream.00.mpa", 0xC0, {"-c", "copy", "-f", "eac3"}, {}},
      {"MLP.stream.00.mpa", 0xB0, {"-c", "copy", "-f", "truehd"}, {"-f", "truehd"}},
      {"DTSHD.stream.00.mpa", 0x88, {"-c", "copy", "-f", "dts"}, {}}},
     {"DD+ audio stream 0 found!", "MLP audio stream 0 found!", Shares, "DTS HD audio stream 0 found!", Shares}},
    {"VCD", "vcd.mpg", systemStream("mpeg1video", "vcd"),
     {{"MPEG-2.stream.0.mpv", 0x1E0, {"-c", "copy", "-f", "mpeg1video"}, {}},
      {"MPA.stream.00.mpa", 0x1C0, {"-c", "copy", "-f", "mp2"}, {}}},
     {"MPEG-2 video stream 0 found!", "MPEG audio stream 0 found!"}},
    {"MPEG-1 system stream with MPEG-1 video", "mpeg1.mpg", systemStream("mpeg1video", "mpeg"),
     {{"MPEG-2.stream.0.mpv", 0x1E0, {"-c", "copy", "-f", "mpeg1video"}, {}},
      {"MPA.stream.00.mpa", 0x1C0, {"-c", "copy", "-f", "mp2"}, {}}},
     {"MPEG-2 video stream 0 found!", "MPEG audio stream 0 found!"}},
    {"MPEG-1 system stream with MPEG-2 video", "mpeg2.mpg", systemStream("mpeg2video", "mpeg"),
     {{"MPEG-2.stream.0.mpv", 0x1E0, {"-c", "copy", "-f", "mpeg2video"}, {}},
      {"MPA.stream.00.mpa", 0x1C0, {"-c", "copy", "-f", "mp2"}, {}}},
     {"MPEG-2 video stream 0 found!", "MPEG audio stream 0 found!"}},
};

void makeSource(const Source& src, const fs::path& source) {
    if (src.Make.empty()) {
        writeFile(source, hdDvdFeature());
        return;
    }
    Args make = src.Make;
    make.push_back(source.string());
    const ToolRun made = runTool(make);
    ASSERT_TRUE(made.ok()) << made.Errors;
}

// The first packet's PTS of a stream, as ffprobe reads it (90 kHz units in a program stream).
std::uint32_t ffprobeFirstPts(const fs::path& source, const char* stream) {
    const ToolRun probe = runTool({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries", "packet=pts",
                                   "-read_intervals", "%+#1", "-of", "csv=p=0", source.string()});
    EXPECT_TRUE(probe.ok()) << probe.Errors;
    return static_cast<std::uint32_t>(std::stoull(probe.Output));
}

Bytes ffmpegCopy(const fs::path& source, const Output& output, const fs::path& to) {
    char id[16];
    std::snprintf(id, sizeof id, "0:i:0x%x", output.FfmpegId);
    Args argv{"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", source.string(), "-map", id};
    argv.insert(argv.end(), output.FromSource.begin(), output.FromSource.end());
    argv.push_back(to.string());
    const ToolRun copy = runTool(argv);
    EXPECT_TRUE(copy.ok()) << copy.Errors;
    return copy.ok() ? readFile(to) : Bytes{};
}

TEST(SharedSlotsOracles, EveryStreamItsOwnFileAsFfmpegCopiesIt) {
    if (!toolAvailable("ffmpeg")) GTEST_SKIP() << "ffmpeg is needed";
    for (const Source& src : Sources) {
        SCOPED_TRACE(src.Name);
        TempFolder folder{"korvath-e2e-shared"};
        const fs::path source = folder.file(src.File);
        ASSERT_NO_FATAL_FAILURE(makeSource(src, source));
        const fs::path out = folder.file("out");
        RunHarness harness(source.string());
        harness.Options.OutputFolder = out.string();
        harness.Options.FastCheck = false;
        harness.Run.runDetection();
        for (const std::string& line : src.ReadLines) EXPECT_TRUE(harness.logged(line)) << line;
        harness.takeLines();
        harness.Run.runDemux();

        const std::string base = (out / fs::path(src.File).stem()).string() + ".";
        std::vector<std::string> created, expected;
        for (const std::string& line : harness.Log.Lines)
            if (line.starts_with("Creating ")) created.push_back(line.substr(9));
        for (const Output& output : src.Outputs) expected.push_back(base + output.Name);
        EXPECT_EQ(created, expected);

        for (const Output& output : src.Outputs) {
            SCOPED_TRACE(output.Name);
            const fs::path demuxed = base + output.Name;
            const Bytes bytes = readFile(demuxed);
            EXPECT_FALSE(bytes.empty());
            EXPECT_TRUE(bytes == ffmpegCopy(source, output, folder.file(std::string("ffmpeg.") + output.Name)))
                << "not the bytes of ffmpeg's copy";
            Args decode{"ffmpeg", "-nostdin", "-v", "error"};
            decode.insert(decode.end(), output.RawInput.begin(), output.RawInput.end());
            decode.insert(decode.end(), {"-i", demuxed.string(), "-f", "null", "-"});
            const ToolRun decoded = runTool(decode);
            EXPECT_TRUE(decoded.ok()) << decoded.Errors;
            EXPECT_EQ(decoded.Errors, "");
        }
    }
}

// The time stamps of MPEG-1 packet headers, in the read log and in the streams' records (the
// report's first_pts): those ffprobe reads.
TEST(SharedSlotsOracles, MpegOnePacketsKeepTheirTimeStamps) {
    if (!toolAvailable("ffmpeg") || !toolAvailable("ffprobe")) GTEST_SKIP() << "ffmpeg and ffprobe are needed";
    for (const Source& src : Sources) {
        if (!std::string(src.File).ends_with(".mpg")) continue;
        SCOPED_TRACE(src.Name);
        TempFolder folder{"korvath-e2e-mpeg1"};
        const fs::path source = folder.file(src.File);
        ASSERT_NO_FATAL_FAILURE(makeSource(src, source));
        RunHarness harness(source.string());
        harness.Options.FastCheck = false;
        harness.Run.runDetection();
        const std::uint32_t video = ffprobeFirstPts(source, "v:0"), audio = ffprobeFirstPts(source, "a:0");
        char line[32];
        std::snprintf(line, sizeof line, "   PTS = %08X", video);
        const std::vector<std::string> expected{"MPEG-2 video stream 0 found!", line};
        const std::vector<std::string>& lines = harness.Log.Lines;
        EXPECT_NE(std::search(lines.begin(), lines.end(), expected.begin(), expected.end()), lines.end()) << line;
        std::vector<std::optional<Pts32>> firstPts;
        for (const StreamSummary& stream : harness.Run.summary().Streams) firstPts.push_back(stream.Record.FirstPts);
        EXPECT_EQ(firstPts, (std::vector<std::optional<Pts32>>{Pts32(video), Pts32(audio)}));
    }
}

} // namespace
} // namespace korvath::test
