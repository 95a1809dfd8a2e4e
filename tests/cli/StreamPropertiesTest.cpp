// Real clients on real streams: the stream properties of the --json report against what ffprobe
// says of the same streams, and LPCM written as WAV against what ffmpeg decodes from the source.
#include "CliProcess.h"
#include "EncodedStreams.h"
#include "EvoPacker.h"
#include "RunTool.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Both spellings are tried because ffmpeg and ffprobe take -version while mkvmerge takes
// --version; the second call runs only if the first did not succeed.
bool available(const std::string& tool) {
    try {
        return runTool({tool, "-version"}).ok() || runTool({tool, "--version"}).ok();
    } catch (const std::runtime_error&) {
        // A runtime_error from runTool counts as the tool not being there, so the tests skip
        // instead of failing. A throw from the first call also ends the attempt, without trying
        // --version.
        return false;
    }
}

// A failed probe is recorded with EXPECT, since gtest's ASSERT macros need a function returning
// void. The caller then gets an empty array instead of a parse error, and its at(0) throws.
json ffprobeStreams(const fs::path& file) {
    const ToolRun probe = runTool({"ffprobe", "-v", "error", "-show_streams", "-of", "json", file.string()});
    EXPECT_TRUE(probe.ok()) << probe.Errors;
    return probe.ok() ? json::parse(probe.Output)["streams"] : json::array();
}

struct Probed {
    bool Video;
    std::uint8_t Code;
    // A pointer to member, so that one table row gives the bytes through encoded.*Stream and can
    // also be compared to tell which stream it is, as is done for LPCM below.
    Bytes EncodedStreams::*Stream;
    const char* File; // the elementary stream ffprobe reads; null: the stream in the EVO
};

TEST(StreamProperties, AreWhatFfprobeReportsForTheSameStreams) {
    if (!available("ffmpeg") || !available("ffprobe")) GTEST_SKIP() << "needs ffmpeg and ffprobe";
    const EncodedStreams& encoded = encodedStreams();
    const std::vector<Probed> streams{
        {true, 0xE0, &EncodedStreams::Mpeg2, "picture.m2v"},
        {true, 0xE3, &EncodedStreams::H264, "picture.h264"},
        {false, 0xC0, &EncodedStreams::Eac3, "tone.eac3"},
        {false, 0x81, &EncodedStreams::Ac3, "tone.ac3"},
        {false, 0x8A, &EncodedStreams::Dts, "tone.dts"},
        {false, 0xB4, &EncodedStreams::TrueHd, "tone.thd"},
        {false, 0xA3, &EncodedStreams::Lpcm, nullptr}, // raw samples: only the EVO says what they are
    };
    EvoLayout layout;
    for (const Probed& s : streams) {
        if (s.Video) {
            layout.Video.push_back({.StreamId = s.Code, .Data = encoded.*s.Stream, .Seconds = EncodedStreams::Seconds});
            continue;
        }
        AudioTrack track{.SubStreamId = s.Code, .Data = encoded.*s.Stream, .Seconds = EncodedStreams::Seconds};
        // Raw samples carry no header of their own, so rate, channels and sample size have to be
        // set in the track's header for the EVO to state them.
        if (s.Stream == &EncodedStreams::Lpcm) {
            track.Header.LpcmFormat = lpcmFormatByte(16, EncodedStreams::LpcmRate, EncodedStreams::LpcmChannels);
            // One 16-bit sample for every channel: 2 bytes times the channel count, which is 4
            // bytes for stereo.
            track.Alignment = 2 * EncodedStreams::LpcmChannels;
        }
        layout.Audio.push_back(std::move(track));
    }
    TempFolder folder;
    const fs::path evo = folder.file("FEATURE_1.EVO");
    writeFile(evo, packEvo(layout));

    const CliResult cli = runCli({"read", evo.string(), "--json", "--no-fast-check"});
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
    const json report = json::parse(cli.Out)["streams"];
    // Probed once, ahead of the loop, for the rows whose File is null.
    const json inEvo = ffprobeStreams(evo);

    for (const Probed& s : streams) {
        // Matched by code, so the report may list the streams in another order than the table.
        const auto ours = std::find_if(report.begin(), report.end(), [&](const json& j) { return j["code"] == s.Code; });
        ASSERT_NE(ours, report.end());
        const json probed = s.File ? ffprobeStreams(encoded.Folder / s.File).at(0) : [&] {
            char id[8];
            // ffprobe gives the id as lower-case hex text, so 0xA3 has to become "0xa3" to match.
            // The longest result for one byte is four characters and the terminator, which fits in
            // 8.
            std::snprintf(id, sizeof id, "0x%x", s.Code);
            for (const json& j : inEvo)
                if (j["id"] == id) return j;
            return json::object();
        }();
        SCOPED_TRACE(ours->dump() + "\nffprobe: " + probed.dump());
        if (s.Video) {
            EXPECT_EQ((*ours)["width"], probed["width"]);
            EXPECT_EQ((*ours)["height"], probed["height"]);
            EXPECT_EQ((*ours)["frame_rate"], probed["r_frame_rate"]);
            EXPECT_EQ((*ours)["aspect"], probed["display_aspect_ratio"]);
            // Any field order other than "progressive" counts as interlaced, whichever field comes
            // first.
            EXPECT_EQ((*ours)["interlaced"], probed["field_order"] != "progressive");
            EXPECT_TRUE((*ours)["channels"].is_null());
        } else {
            EXPECT_EQ((*ours)["channels"], probed["channels"]);
            // ffprobe writes sample and bit rates as JSON strings but channels as a number, so the
            // report's numeric rates are turned into text before comparing.
            EXPECT_EQ(std::to_string((*ours)["sample_rate"].get<int>()), probed["sample_rate"]);
            // Where ffprobe leaves the bit rate out, the report must hold null and not a guess or
            // zero.
            if (probed.contains("bit_rate")) EXPECT_EQ(std::to_string((*ours)["bit_rate"].get<std::uint32_t>()), probed["bit_rate"]);
            else EXPECT_TRUE((*ours)["bit_rate"].is_null());
            EXPECT_TRUE((*ours)["width"].is_null());
        }
        // The packer spreads each stream's bytes evenly over 1.6 s: the last audio packet starts
        // shortly before the end (at most a packet of DTS frames), the last video packet (of
        // small pictures after a large first one) well before it.
        const double seconds = (*ours)["duration_s"].get<double>();
        if (s.Video) EXPECT_TRUE(seconds > 1.0 && seconds < EncodedStreams::Seconds) << seconds;
        else EXPECT_NEAR(seconds, EncodedStreams::Seconds, 0.1);
    }
}

// A DVD VOB with LPCM that ffmpeg encodes, demuxed to WAV, decodes to the samples ffmpeg decodes
// from the VOB itself; mkvmerge takes the WAV.
TEST(LpcmAsWav, DecodesToTheSamplesOfTheSource) {
    if (!available("ffmpeg") || !available("mkvmerge")) GTEST_SKIP() << "needs ffmpeg and mkvmerge";
    TempFolder folder;
    // Each pass uses its own base name, DEEP or PLAIN, so no file of the first pass can be taken
    // for a result of the second.
    for (const bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "24 bit" : "16 bit");
        const std::string name = deep ? "DEEP" : "PLAIN";
        const fs::path vob = folder.file(name + ".VOB"), out = folder.file(name);
        fs::create_directory(out);
        std::vector<std::string> encode{"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                        "sine=frequency=440:sample_rate=48000:duration=1.3", "-ac", "2"};
        // pcm_dvd picks its sample size from the input format: s32 gives 24-bit LPCM, and without
        // this option it is 16-bit.
        if (deep) encode.insert(encode.end(), {"-sample_fmt", "s32"});
        encode.insert(encode.end(), {"-c:a", "pcm_dvd", "-f", "vob", vob.string()});
        const ToolRun made = runTool(encode);
        ASSERT_TRUE(made.ok()) << made.Errors;

        const CliResult cli = runCli({"demux", vob.string(), "-o", out.string(), "--lpcm", "wav", "--json"});
        ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
        const json stream = json::parse(cli.Out)["streams"].at(0);
        const std::string wav = stream["output"];
        EXPECT_EQ(fs::path(wav).filename(), name + ".LPCM.stream.00.wav");
        EXPECT_NE(cli.Err.find("Creating " + wav), std::string::npos);

        // Both inputs are decoded to headerless 32-bit little-endian samples, so equal bytes mean
        // equal samples, whatever the source's sample size or byte order.
        const auto decode = [&](const std::string& input, const std::string& raw) {
            const ToolRun run = runTool({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", input, "-f", "s32le",
                                         "-c:a", "pcm_s32le", folder.file(raw).string()});
            EXPECT_TRUE(run.ok()) << run.Errors;
            return readFile(folder.file(raw));
        };
        const Bytes fromWav = decode(wav, name + ".wav.raw");
        const Bytes fromVob = decode(vob.string(), name + ".vob.raw");
        // More than one second of stereo at 4 bytes a sample, 384000 bytes; the 1.3 s tone should
        // give about 499200. Without this, two empty decodes would compare as equal.
        ASSERT_GT(fromVob.size(), 48000u * 2 * 4);
        // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not the sample
        // bytes.
        EXPECT_TRUE(fromWav == fromVob) << fromWav.size() << " bytes of samples for " << fromVob.size();

        const ToolRun identify = runTool({"mkvmerge", "--identify", wav});
        EXPECT_TRUE(identify.ok()) << identify.Output;
        EXPECT_NE(identify.Output.find("audio (PCM)"), std::string::npos) << identify.Output;
    }
}

} // namespace
} // namespace korvath::test

namespace korvath::test {
namespace {

// An E-AC-3 stream at 44.1 kHz: 768-byte frames of 6 blocks, 2/0. Its bit rate is
// 768 * 8 * 44100 / (6 * 256) = 176400; the log's report figures it at 48 kHz, 192000.
Bytes eac3At44100(int frames) {
    // The frame length must agree with frmsiz in the header, which counts 16-bit words less one:
    // (383 + 1) * 2 = 768. Otherwise the next sync word would not be where the header puts it.
    // Everything after the six header bytes stays zero, so these frames serve for reading headers,
    // not for decoding.
    Bytes frame(768, 0);
    const std::uint8_t header[] = {0x0B, 0x77, 0x01, 0x7F, // strmtyp 0, substreamid 0, frmsiz 383
                                   0x74,                   // fscod 1, numblkscod 3, acmod 2, lfeon 0
                                   0x80};                  // bsid 16
    std::copy(std::begin(header), std::end(header), frame.begin());
    Bytes out;
    for (int i = 0; i < frames; ++i) out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

// Built from handmade frames, so it needs no outside tool and has no skip.
TEST(StreamProperties, OneBitRateForEac3AtAnotherRateThan48kHz) {
    EvoLayout layout;
    layout.Audio.push_back({.SubStreamId = 0xC0, .Data = eac3At44100(40), .Seconds = 0.7});
    TempFolder folder;
    const fs::path evo = folder.file("FEATURE_1.EVO");
    writeFile(evo, packEvo(layout));

    const CliResult cli = runCli({"read", evo.string(), "--json"});
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
    const json stream = json::parse(cli.Out)["streams"].at(0);
    EXPECT_EQ(stream["sample_rate"], 44100);
    EXPECT_EQ(stream["bit_rate"], 176400);
    EXPECT_EQ(stream["details"]["bit_rate"], 176400);
    EXPECT_EQ(stream["details"]["sample_rate"], 44100);
    // The newlines at both ends pin the whole log line, so extra text before or after these values
    // fails the test.
    EXPECT_NE(cli.Err.find("\n   bitrate = 192000, sampling rate = 44100\n"), std::string::npos) << cli.Err;
}

} // namespace
} // namespace korvath::test
