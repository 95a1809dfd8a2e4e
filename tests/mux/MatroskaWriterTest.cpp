// The one-pass writer against the peers: ffmpeg's own copy of each stream (frame counts and
// times), mkvmerge -J (tracks and their properties, chapters, title, writing application),
// mkvextract (chapter names and language), mkvinfo (reads it without a warning) and ffmpeg
// decoding every track.

#include "EncodedStreams.h"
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

// The tracks' chunks merged by their decoding times, each track's in its own order (a chunk
// without times follows the one before).
std::vector<Feed> interleave(const std::vector<const std::vector<PayloadChunk>*>& tracks) {
    std::vector<std::pair<std::int64_t, Feed>> all;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        std::int64_t last = 0;
        for (const PayloadChunk& chunk : *tracks[t]) {
            if (chunk.Times.Pts) last = std::max<std::int64_t>(last, chunk.Times.Dts.value_or(*chunk.Times.Pts).value());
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

// Subpicture payload as the demux pass gives it: each unit in packets of at most 1000 bytes, the
// first with the unit's time stamp.
std::vector<PayloadChunk> subpicturePackets(const std::vector<std::pair<Pts32, Bytes>>& units) {
    std::vector<PayloadChunk> chunks;
    for (const auto& [pts, unit] : units)
        for (std::size_t at = 0; at < unit.size(); at += 1000) {
            PayloadChunk chunk;
            if (at == 0) chunk.Times.Pts = pts;
            chunk.Data.assign(unit.begin() + static_cast<std::ptrdiff_t>(at),
                              unit.begin() + static_cast<std::ptrdiff_t>(std::min(unit.size(), at + 1000)));
            chunks.push_back(std::move(chunk));
        }
    return chunks;
}

// LPCM payload as the demux pass gives it, header removed: big-endian samples in packets of
// 2000 bytes, each with the time stamp of its first sample.
std::vector<PayloadChunk> lpcmPackets(const Bytes& samples, Pts32 start, int rate, int frameBytes) {
    std::vector<PayloadChunk> chunks;
    for (std::size_t at = 0; at < samples.size(); at += 2000) {
        PayloadChunk chunk;
        chunk.Times.Pts = start + Ticks(static_cast<std::int64_t>(at / frameBytes) * TicksPerSecond / rate);
        chunk.Data.assign(samples.begin() + static_cast<std::ptrdiff_t>(at),
                          samples.begin() + static_cast<std::ptrdiff_t>(std::min(samples.size(), at + 2000)));
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

nlohmann::json identify(const std::filesystem::path& file) {
    const ToolRun run = runTool({"mkvmerge", "-J", file.string()});
    EXPECT_TRUE(run.ok()) << run.Output;
    return nlohmann::json::parse(run.Output);
}

// Every kind of track in one file, each with its own properties; mkvmerge reads them back.
TEST(MatroskaWriter, WritesEveryTrackWithItsProperties) {
    const auto& streams = encodedTs();
    const std::vector<PayloadChunk>& video = streams.at(StreamCoding::H264).Chunks;
    const Pts32 start = *video.front().Times.Pts;

    const Bytes lpcm = encodedStreams().Lpcm;
    const std::vector<PayloadChunk> lpcmChunks = lpcmPackets(lpcm, start, EncodedStreams::LpcmRate, 4);
    HdSpuBitmap hd{64, 20, std::vector<std::uint8_t>(64 * 20, 0)};
    for (std::size_t i = 0; i < hd.Pixels.size(); ++i) hd.Pixels[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 200 : 0);
    const std::vector<PayloadChunk> pgs = subpicturePackets(
        {{start + Ticks::fromMs(500), buildHdSubpictureUnit(hd)}, {start + Ticks::fromMs(1800), buildHdSubpictureUnit(hd)}});
    const std::vector<PayloadChunk> vobsub = subpicturePackets(
        {{start + Ticks::fromMs(400), buildSubpictureUnit(SpuBitmap::pattern(80, 24))},
         {start + Ticks::fromMs(1400), buildSubpictureUnit(SpuBitmap::pattern(80, 24))}});

    struct Row {
        TrackProperties Properties;
        const std::vector<PayloadChunk>* Chunks;
        const char* CodecId;
        const char* Language; // as Matroska's legacy element keeps it
    };
    auto track = [](StreamCoding coding, std::string name, std::string language) {
        TrackProperties p = propertiesOf(coding);
        p.Name = std::move(name);
        p.Language = std::move(language);
        return p;
    };
    std::vector<Row> rows = {
        {track(StreamCoding::H264, "Feature", "en"), &video, "V_MPEG4/ISO/AVC", "eng"},
        {track(StreamCoding::Eac3, "English – Dolby Digital Plus", "en"), &streams.at(StreamCoding::Eac3).Chunks, "A_EAC3", "eng"},
        {track(StreamCoding::Ac3, "Kommentar", "de"), &streams.at(StreamCoding::Ac3).Chunks, "A_AC3", "ger"},
        {track(StreamCoding::Dts, "Français", "fr"), &streams.at(StreamCoding::Dts).Chunks, "A_DTS", "fre"},
        {track(StreamCoding::TrueHd, "Original", "ja"), &streams.at(StreamCoding::TrueHd).Chunks, "A_TRUEHD", "jpn"},
        {track(StreamCoding::Lpcm, "PCM", "es"), &lpcmChunks, "A_PCM/INT/LIT", "spa"},
        {track(StreamCoding::PgsSubpicture, "Forced", "en"), &pgs, "S_HDMV/PGS", "eng"},
        {track(StreamCoding::VobSubSubpicture, "", ""), &vobsub, "S_VOBSUB", "und"},
    };
    rows[0].Properties.Default = rows[1].Properties.Default = true;
    rows[0].Properties.Aspect = mux::Rational{16, 9};
    rows[2].Properties.Flags.Commentary = true;
    rows[3].Properties.Flags.HearingImpaired = true;
    rows[4].Properties.Flags.Original = true;
    rows[5].Properties.SampleRate = EncodedStreams::LpcmRate;
    rows[5].Properties.Channels = EncodedStreams::LpcmChannels;
    rows[5].Properties.Bits = 16;
    rows[6].Properties.Flags.Forced = rows[6].Properties.Default = true;

    TempFolder folder("korvath-mux");
    const auto out = folder.file("title.mkv");
    std::vector<TrackProperties> properties;
    std::vector<const std::vector<PayloadChunk>*> chunks;
    for (const Row& row : rows) properties.push_back(row.Properties), chunks.push_back(row.Chunks);
    mux::SegmentInfo segment{"Sample feature", {{Ticks(0), "Anfang"}, {Ticks::fromMs(1200), "Zweiter Teil – Größe"}}, "de"};
    {
        MatroskaWriter writer(out.string(), properties, segment);
        // Audio streams from their own files start where the video does.
        std::vector<std::vector<PayloadChunk>> aligned;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            const PayloadChunk& first = chunks[i]->front();
            aligned.push_back(shifted(*chunks[i], i >= 1 && i <= 4 ? start - *first.Times.Pts : Ticks(0)));
        }
        std::vector<const std::vector<PayloadChunk>*> pointers;
        for (const auto& a : aligned) pointers.push_back(&a);
        writeAll(writer, interleave(pointers));
        writer.finish();
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(writer.tally(i).Dropped, 0u) << "track " << i;
    }

    const nlohmann::json file = identify(out);
    EXPECT_EQ(file["container"]["properties"]["title"], "Sample feature");
    EXPECT_EQ(file["container"]["properties"]["writing_application"], std::string("Korvath ") + ProgramVersion);
    ASSERT_EQ(file["chapters"].size(), 1u);
    EXPECT_EQ(file["chapters"][0]["num_entries"], 2);
    ASSERT_EQ(file["tracks"].size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("track " + std::to_string(i));
        const nlohmann::json& t = file["tracks"][i];
        const TrackProperties& p = rows[i].Properties;
        EXPECT_EQ(t["properties"]["codec_id"], rows[i].CodecId);
        EXPECT_EQ(t["properties"]["language"], rows[i].Language);
        EXPECT_EQ(t["properties"].value("track_name", ""), p.Name);
        EXPECT_EQ(t["properties"]["default_track"], p.Default);
        EXPECT_EQ(t["properties"]["forced_track"], p.Flags.Forced);
        EXPECT_EQ(t["properties"].value("flag_commentary", false), p.Flags.Commentary);
        EXPECT_EQ(t["properties"].value("flag_hearing_impaired", false), p.Flags.HearingImpaired);
        EXPECT_EQ(t["properties"].value("flag_original", false), p.Flags.Original);
    }
    EXPECT_EQ(file["tracks"][0]["properties"]["default_duration"], 40000000);
    // libavformat writes the aspect as a display aspect ratio (DisplayUnit 3), not in pixels.
    EXPECT_EQ(file["tracks"][0]["properties"]["display_dimensions"], "16x9");
    EXPECT_EQ(file["tracks"][0]["properties"]["display_unit"], 3);
    EXPECT_EQ(file["tracks"][5]["properties"]["audio_bits_per_sample"], 16);

    const ToolRun chapters = runTool({"mkvextract", out.string(), "chapters", "-"});
    EXPECT_NE(chapters.Output.find("<ChapterString>Zweiter Teil – Größe</ChapterString>"), std::string::npos) << chapters.Output;
    EXPECT_NE(chapters.Output.find("<ChapterLanguage>ger</ChapterLanguage>"), std::string::npos) << chapters.Output;
    EXPECT_EQ(chapters.Output.find("<ChapterLanguage>und</ChapterLanguage>"), std::string::npos);

    const ToolRun info = runTool({"mkvinfo", out.string()});
    EXPECT_TRUE(info.ok()) << info.Output;
    EXPECT_EQ(info.Output.find("Warning"), std::string::npos) << info.Output;
    EXPECT_EQ(info.Errors, "");
    EXPECT_EQ(decodeErrors(out), "");

    // The LPCM samples, back as ffmpeg decodes them, are the disc's in little-endian order.
    const auto pcm = folder.file("lpcm.raw");
    ASSERT_TRUE(runTool({"ffmpeg", "-nostdin", "-v", "error", "-i", out.string(), "-map", "0:5", "-f", "s16be", pcm.string()}).ok());
    EXPECT_EQ(readFile(pcm), lpcm);
    // The subtitles: both PGS subtitles with their clearing sets, both VobSub units.
    EXPECT_EQ(probePackets(out, 6).size(), 4u);
    const auto vobsubPackets = probePackets(out, 7);
    ASSERT_EQ(vobsubPackets.size(), 2u);
    EXPECT_NEAR(vobsubPackets[1].Pts, 1.4, 0.001);
}

std::vector<double> probeTimes(const std::filesystem::path& file, int stream) { return sortedTimes(probePackets(file, stream)); }

// ffmpeg's own copy of a coding's stream, for its frame count.
std::size_t ffmpegFrames(StreamCoding coding, const TempFolder& folder) {
    const auto copy = folder.file("copy.mkv");
    EXPECT_TRUE(runTool({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", encodedTs().at(coding).File.string(), "-map",
                         "0", "-c", "copy", copy.string()})
                    .ok());
    return probePackets(copy, 0).size();
}

// The time line starts at the earliest frame: audio 5 ms before the video keeps every frame,
// and a gap of a second inside the audio stays a gap.
TEST(MatroskaWriter, KeepsEarlyAudioAndGaps) {
    const auto& streams = encodedTs();
    const std::vector<PayloadChunk>& video = streams.at(StreamCoding::H264).Chunks;
    const std::vector<PayloadChunk>& ac3 = streams.at(StreamCoding::Ac3).Chunks;
    const Pts32 videoStart = *video.front().Times.Pts;
    std::vector<PayloadChunk> audio = shifted(ac3, (videoStart + Ticks::fromMs(-5)) - *ac3.front().Times.Pts);
    std::size_t gapAt = audio.size() / 2;
    while (!audio[gapAt].Times.Pts) ++gapAt;
    audio = shifted(std::move(audio), Ticks::fromMs(1000), gapAt);

    TempFolder folder("korvath-mux");
    const auto out = folder.file("gap.mkv");
    {
        MatroskaWriter writer(out.string(), {propertiesOf(StreamCoding::H264), propertiesOf(StreamCoding::Ac3)}, {});
        writeAll(writer, interleave({&video, &audio}));
        writer.finish();
    }
    const std::vector<double> videoTimes = probeTimes(out, 0), audioTimes = probeTimes(out, 1);
    ASSERT_EQ(audioTimes.size(), ffmpegFrames(StreamCoding::Ac3, folder));
    EXPECT_NEAR(audioTimes.front(), 0.0, 0.001);
    EXPECT_NEAR(videoTimes.front(), 0.005, 0.001);
    int gaps = 0;
    for (std::size_t i = 1; i < audioTimes.size(); ++i) {
        const double step = audioTimes[i] - audioTimes[i - 1];
        if (step > 0.5) {
            EXPECT_NEAR(step, 1.032, 0.0015);
            ++gaps;
        } else {
            EXPECT_NEAR(step, 0.032, 0.0015);
        }
    }
    EXPECT_EQ(gaps, 1);
    EXPECT_EQ(decodeErrors(out), "");
}

// A later part plays where the title puts it, on its own time stamps after that; the part before
// it is trimmed at its end.
TEST(MatroskaWriter, PlacesPartsWhereTheTitleSays) {
    const std::vector<PayloadChunk>& ac3 = encodedTs().at(StreamCoding::Ac3).Chunks;
    TempFolder folder("korvath-mux");
    const auto out = folder.file("parts.mkv");
    {
        MatroskaWriter writer(out.string(), {propertiesOf(StreamCoding::Ac3)}, {});
        writer.beginPart({Ticks(0), std::nullopt, Ticks::fromMs(1000)});
        for (const PayloadChunk& chunk : ac3) writer.write(0, chunk.Data.data(), chunk.Data.size(), chunk.Times);
        // The same stream again, its time stamps starting over as a second file's do.
        writer.beginPart({Ticks::fromMs(3000), std::nullopt, std::nullopt});
        for (const PayloadChunk& chunk : ac3) writer.write(0, chunk.Data.data(), chunk.Data.size(), chunk.Times);
        writer.finish();
    }
    const std::vector<double> times = probeTimes(out, 0);
    const std::size_t frames = ffmpegFrames(StreamCoding::Ac3, folder);
    const std::size_t firstPart = 32; // 1 s of 32 ms frames
    ASSERT_EQ(times.size(), firstPart + frames);
    EXPECT_NEAR(times[firstPart - 1], 0.992, 0.001);
    EXPECT_NEAR(times[firstPart], 3.0, 0.001);
    EXPECT_NEAR(times.back(), 3.0 + 0.032 * static_cast<double>(frames - 1), 0.001);
}

// What cannot be written stops with the file's name and the reason.
TEST(MatroskaWriter, RefusesWhatItCannotWrite) {
    TempFolder folder("korvath-mux");
    const std::string out = folder.file("bad.mkv").string();
    const PayloadChunk& ac3 = encodedTs().at(StreamCoding::Ac3).Chunks.front();
    TrackProperties lpcm = propertiesOf(StreamCoding::Lpcm);
    struct Case {
        const char* Name;
        std::string Path;
        std::vector<TrackProperties> Tracks;
        std::size_t Track;     // the track ac3's first chunk is written to
        const char* Reason;
    };
    const std::vector<Case> cases = {
        {"LPCM without its format", out, {lpcm}, 0, "LPCM needs its sample rate"},
        {"a track not declared", out, {propertiesOf(StreamCoding::Ac3)}, 1, "track 2, which was not declared"},
        {"video without its headers", out, {propertiesOf(StreamCoding::H264)}, 0, "track 1 (H.264): no H.264 headers"},
        {"a folder that is not there", (folder.path() / "missing" / "bad.mkv").string(), {propertiesOf(StreamCoding::Ac3)},
         0, "creating the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            MatroskaWriter writer(c.Path, c.Tracks, {});
            writer.write(c.Track, ac3.Data.data(), ac3.Data.size(), ac3.Times);
            writer.finish();
            ADD_FAILURE() << "no error";
        } catch (const mux::MuxError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.Path + ": ", 0), 0u) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.Reason), std::string::npos) << error.what();
        }
    }
}

// 24-bit LPCM as the disc groups it (two stereo sample frames: the top 16 bits of four samples,
// then their low bytes) comes out as whole little-endian 24-bit samples.
TEST(MatroskaWriter, WritesTwentyFourBitLpcmWhole) {
    constexpr int Frames = 4800, Rate = 48000;
    Bytes disc, expected;
    for (int f = 0; f < Frames; f += 2) {
        std::int32_t samples[4];
        for (int k = 0; k < 4; ++k) samples[k] = ((f + k / 2) * 2731 + (k % 2) * 0x123456) & 0xFFFFFF;
        for (std::int32_t v : samples) disc.push_back(static_cast<std::uint8_t>(v >> 16)), disc.push_back(static_cast<std::uint8_t>(v >> 8));
        for (std::int32_t v : samples) disc.push_back(static_cast<std::uint8_t>(v));
        for (int k : {0, 1, 2, 3})
            for (int b = 0; b < 3; ++b) expected.push_back(static_cast<std::uint8_t>(samples[k] >> (8 * b)));
    }
    TempFolder folder("korvath-mux");
    const auto out = folder.file("lpcm24.mkv"), raw = folder.file("lpcm24.raw");
    TrackProperties lpcm = propertiesOf(StreamCoding::Lpcm);
    lpcm.SampleRate = Rate;
    lpcm.Channels = 2;
    lpcm.Bits = 24;
    {
        MatroskaWriter writer(out.string(), {lpcm}, {});
        // Packets of 2000 bytes cut the 12-byte groups.
        for (const PayloadChunk& chunk : lpcmPackets(disc, Pts32(90000), Rate, 6))
            writer.write(0, chunk.Data.data(), chunk.Data.size(), chunk.Times);
        writer.finish();
    }
    EXPECT_EQ(identify(out)["tracks"][0]["properties"]["audio_bits_per_sample"], 24);
    ASSERT_TRUE(runTool({"ffmpeg", "-nostdin", "-v", "error", "-i", out.string(), "-f", "s24le", raw.string()}).ok());
    EXPECT_EQ(readFile(raw), expected);
}

// Damaged payload of every coding (noise, a real stream with bytes knocked out) ends in a file or
// a MuxError, never a crash; a file it ends in is one mkvmerge reads.
TEST(MatroskaWriter, TakesDamagedPayload) {
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const std::vector<StreamCoding> codings = {StreamCoding::Mpeg2Video, StreamCoding::H264, StreamCoding::Vc1,
                                               StreamCoding::Ac3, StreamCoding::Eac3, StreamCoding::Dts,
                                               StreamCoding::TrueHd, StreamCoding::Mlp, StreamCoding::MpegAudio,
                                               StreamCoding::Lpcm, StreamCoding::PgsSubpicture,
                                               StreamCoding::VobSubSubpicture};
    TempFolder folder("korvath-mux");
    for (StreamCoding coding : codings) {
        std::vector<PayloadChunk> chunks;
        const auto real = encodedTs().find(coding);
        for (int i = 0; i < 200; ++i) {
            PayloadChunk chunk;
            if (real != encodedTs().end() && i < static_cast<int>(real->second.Chunks.size())) {
                chunk = real->second.Chunks[static_cast<std::size_t>(i)];
                for (int k = 0; k < 8 && !chunk.Data.empty(); ++k) chunk.Data[next() % chunk.Data.size()] = static_cast<std::uint8_t>(next());
            } else {
                chunk.Data.resize(next() % 3000);
                for (auto& b : chunk.Data) b = static_cast<std::uint8_t>(next() >> 24);
                if (next() % 2) chunk.Times.Pts = Pts32(next());
            }
            chunks.push_back(std::move(chunk));
        }
        TrackProperties p = propertiesOf(coding);
        p.SampleRate = 48000, p.Channels = 2, p.Bits = 16;
        const auto out = folder.file("damaged.mkv");
        SCOPED_TRACE(std::to_string(static_cast<int>(coding)));
        try {
            MatroskaWriter writer(out.string(), {p}, {});
            for (const PayloadChunk& chunk : chunks) writer.write(0, chunk.Data.data(), chunk.Data.size(), chunk.Times);
            writer.finish();
        } catch (const mux::MuxError&) {
            continue;
        }
        const ToolRun info = runTool({"mkvmerge", "-J", out.string()});
        EXPECT_TRUE(info.ok()) << info.Output;
    }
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
