// The engine on real streams: E-AC-3, AC-3, DTS, LPCM and TrueHD audio, MPEG-2 and H.264 video
// and subpicture units, each in a slot of its own, packed into one EVO. The read pass must find
// and count them; the demux pass, with every box ticked, must give back each elementary stream
// byte for byte, which ffmpeg must decode without complaint.

#include "EncodedStreams.h"
#include "Engine.h"
#include "EvoPacker.h"
#include "RunTool.h"
#include "SpuBuilder.h"
#include "TempFolder.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace korvath::test {
namespace {

using Args = std::vector<std::string>;

// One row drives the packing, the output's file name and the parameterised tests, so a stream
// added to a table is packed and checked without further code.
struct StreamCase {
    const char* Name;
    // A pointer to member lets the tables name a stream before anything is encoded; it is applied
    // later as streams.*c.Stream.
    Bytes EncodedStreams::*Stream;
    std::uint8_t Code;       // PES stream_id for video, sub_stream_id for audio
    int Slot;
    const char* Extension;
    Args RawInput;           // how ffmpeg is told what a headerless output holds
    Args FromEvo;            // how ffmpeg gives the same bytes back from the EVO itself
};

// Raw samples carry no header, so rate and channels must be spelled out. This has to stand above
// AudioCases, which copies it during static initialization.
const Args Lpcm{"-f", "s16be", "-ar", std::to_string(EncodedStreams::LpcmRate), "-ac",
                std::to_string(EncodedStreams::LpcmChannels)};

// Slot is what the engine is expected to choose. In these rows it equals the low three bits of the
// code: 0x8A gives 2, 0xB4 gives 4.
const std::vector<StreamCase> AudioCases{
    {"Eac3", &EncodedStreams::Eac3, 0xC0, 0, "eac3", {}, {"-c", "copy", "-f", "eac3"}},
    {"Ac3", &EncodedStreams::Ac3, 0x81, 1, "ac3", {}, {"-c", "copy", "-f", "ac3"}},
    {"Dts", &EncodedStreams::Dts, 0x8A, 2, "dts", {}, {"-c", "copy", "-f", "dts"}},
    // ffmpeg hands DVD LPCM on with its header bytes: compare its decoded samples instead
    {"Lpcm", &EncodedStreams::Lpcm, 0xA3, 3, "pcm", Lpcm, {"-f", "s16be"}},
    {"TrueHd", &EncodedStreams::TrueHd, 0xB4, 4, "thd", {}, {"-c", "copy", "-f", "truehd"}},
};

// Here the slot is not taken from the code's low bits: 0xE3 is expected in slot 1, as the second
// video stream.
const std::vector<StreamCase> VideoCases{
    {"Mpeg2", &EncodedStreams::Mpeg2, 0xE0, 0, "m2v", {}, {"-c", "copy", "-f", "mpeg2video"}},
    {"H264", &EncodedStreams::H264, 0xE3, 1, "h264", {}, {"-c", "copy", "-f", "h264"}},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of a dump of the struct's bytes.
void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.Name; }

struct SubpictureCase {
    std::uint8_t Code;
    int Slot;
    // Serves both as the packer's input and, through withRecords, as the expected output.
    std::vector<TimedUnit> Units;
};

std::vector<SubpictureCase> subpictureCases() {
    return {
        {0x20, 0, {{100000, buildSubpictureUnit(SpuBitmap::pattern(720, 120), {.Y = 400})},   // two packs
                   {150000, buildSubpictureUnit(SpuBitmap::pattern(200, 40), {.X = 20, .Y = 20})}}},
        {0x61, 1, {{0x12345, buildSubpictureUnit(SpuBitmap::pattern(400, 160), {.X = 100})}}}, // extended
    };
}

// What the two passes left behind; made once for all tests of this file.
struct Run {
    // Kept in Run so that the folder lives as long as the paths below, which the tests read long
    // after both passes have ended.
    TempFolder Folder{"korvath-e2e"};
    std::filesystem::path Evo;
    std::vector<SubpictureCase> Subpictures = subpictureCases();
    RecordingLog ReadLog;
    // The states are held by value because both engines are gone when the tests look at them.
    EngineState ReadState;
    EngineState DemuxState;
    std::array<std::filesystem::path, 2> VideoOut;
    std::array<std::filesystem::path, 16> AudioOut;
    std::array<std::filesystem::path, 16> SubOut;
};

EvoLayout layoutOf(const EncodedStreams& streams, const std::vector<SubpictureCase>& subpictures) {
    EvoLayout layout;
    for (const StreamCase& c : VideoCases)
        layout.Video.push_back({.StreamId = c.Code, .Data = streams.*c.Stream, .Seconds = EncodedStreams::Seconds});
    for (const StreamCase& c : AudioCases) {
        AudioTrack track{.SubStreamId = c.Code, .Data = streams.*c.Stream, .Seconds = EncodedStreams::Seconds};
        // Only LPCM needs its format described in the packet header. The alignment is one 16-bit
        // sample for every channel, 4 bytes for stereo, so that the packer can keep such groups
        // whole.
        if (c.Stream == &EncodedStreams::Lpcm) {
            track.Header.LpcmFormat = lpcmFormatByte(16, EncodedStreams::LpcmRate, EncodedStreams::LpcmChannels);
            track.Alignment = 2 * EncodedStreams::LpcmChannels;
        }
        layout.Audio.push_back(std::move(track));
    }
    for (const SubpictureCase& c : subpictures) layout.Subpictures.push_back({.SubStreamId = c.Code, .Units = c.Units});
    return layout;
}

// Packs the EVO, reads it with one engine and demuxes it with a second, fresh one. Slots and frame
// counts in DemuxState therefore come from the demux pass itself and are not left over from the
// read pass.
std::unique_ptr<Run> runBothPasses() {
    auto run = std::make_unique<Run>();
    const EncodedStreams& streams = encodedStreams();
    run->Evo = run->Folder.file("FEATURE_1.EVO");
    writeFile(run->Evo, packEvo(layoutOf(streams, run->Subpictures)));

    TickedBoxes boxes;
    boxes.tickAll();
    FixedOptions options;
    options.FastCheck = false;
    const Formatter format;
    CountingControl control;
    {
        // The block ends the first engine and its source before the demux pass opens the same file
        // again.
        Engine engine(run->ReadLog, control, boxes, options, format);
        SourceFile source(run->Evo.string());
        engine.demux(PassMode::Read, source);
        run->ReadState = engine.state();
    }

    // Owns the output files; outputs holds plain pointers to them, so this vector must outlive the
    // demux call. Its growth moves the unique_ptrs but not the files, which keeps those pointers
    // valid.
    std::vector<std::unique_ptr<OutputFile>> files;
    OutputSet outputs;
    // Outputs are named with the extension of the stream expected in the slot, for ffmpeg.
    auto open = [&](std::filesystem::path& path, ByteSink*& sink, const std::string& name,
                    const std::vector<StreamCase>& cases, int slot) {
        // A slot that no case claims keeps "bin": audio slot 3 becomes audio3.pcm, audio slot 7
        // becomes audio7.bin.
        std::string extension = "bin";
        for (const StreamCase& c : cases) {
            if (c.Slot == slot) extension = c.Extension;
        }
        path = run->Folder.file(name + std::to_string(slot) + "." + extension);
        files.push_back(std::make_unique<OutputFile>(path.string()));
        sink = files.back().get();
    };
    for (int i = 0; i < 2; ++i) open(run->VideoOut[i], outputs.VideoOut[i], "video", VideoCases, i);
    // All sixteen slots get a file, also those expected to stay empty, so that data sent to a
    // wrong slot shows up in the Outputs test.
    for (int i = 0; i < 16; ++i) open(run->AudioOut[i], outputs.AudioOut[i], "audio", AudioCases, i);
    for (int i = 0; i < 16; ++i) open(run->SubOut[i], outputs.SubOut[i], "sub", {}, i);
    RecordingLog demuxLog;
    Engine engine(demuxLog, control, boxes, options, format);
    SourceFile source(run->Evo.string());
    engine.demux(PassMode::Demux, source, outputs);
    // Closed after the engine's last write and before any test reads the files' sizes or bytes.
    for (auto& file : files) file->close();
    run->DemuxState = engine.state();
    return run;
}

const Run& run() {
    // Built on the first call, whichever test makes it, so each test can also run alone. Should
    // runBothPasses throw, nothing is stored and the next call tries again.
    static const std::unique_ptr<Run> result = runBothPasses();
    return *result;
}

void expectFfmpegDecodes(const std::filesystem::path& file, const Args& rawInput) {
    Args argv{"ffmpeg", "-nostdin", "-v", "error"};
    // ffmpeg applies options to the next file named, so the raw format must come before "-i".
    argv.insert(argv.end(), rawInput.begin(), rawInput.end());
    argv.insert(argv.end(), {"-i", file.string(), "-f", "null", "-"});
    const ToolRun decode = runTool(argv);
    EXPECT_TRUE(decode.ok()) << decode.Errors;
    // ffmpeg can report damaged frames and still exit with success, so its error output must be
    // empty as well.
    EXPECT_EQ(decode.Errors, "") << file;
}

// The stream ffmpeg takes out of the EVO, or nothing when it could not.
Bytes ffmpegFromEvo(const StreamCase& c, bool video) {
    const std::filesystem::path out = run().Folder.file(std::string("ffmpeg.") + c.Name);
    char id[16];
    // ffmpeg's MPEG program stream ids are the whole start code for video, 0x1e3 for stream 0xE3,
    // but the bare sub-stream id for these audio streams, such as 0x81.
    std::snprintf(id, sizeof id, "0:i:0x%x", video ? 0x100 | c.Code : c.Code);
    Args argv{"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", run().Evo.string(), "-map", id};
    argv.insert(argv.end(), c.FromEvo.begin(), c.FromEvo.end());
    argv.push_back(out.string());
    const ToolRun extract = runTool(argv);
    EXPECT_TRUE(extract.ok()) << extract.Errors;
    return extract.ok() ? readFile(out) : Bytes{};
}

class AudioStream : public testing::TestWithParam<StreamCase> {};

TEST_P(AudioStream, DemuxedBytesAreTheEncodedStream) {
    const StreamCase& c = GetParam();
    const Bytes& encoded = encodedStreams().*c.Stream;
    const Bytes demuxed = readFile(run().AudioOut[static_cast<std::size_t>(c.Slot)]);
    // Must stop the test on a difference: the three-iterator std::mismatch below reads as many
    // bytes from encoded as demuxed has.
    ASSERT_EQ(demuxed.size(), encoded.size());
    const auto mismatch = std::mismatch(demuxed.begin(), demuxed.end(), encoded.begin());
    EXPECT_TRUE(demuxed == encoded) << "first difference at byte " << (mismatch.first - demuxed.begin());

    expectFfmpegDecodes(run().AudioOut[static_cast<std::size_t>(c.Slot)], c.RawInput);
    // A second reader on the same EVO: if this fails too, the packed file is the likelier cause;
    // if only the comparison above fails, the engine is.
    EXPECT_TRUE(ffmpegFromEvo(c, false) == encoded) << "ffmpeg reads the EVO differently";
}

TEST_P(AudioStream, ReadPassRegistersItsSlot) {
    const StreamCase& c = GetParam();
    EXPECT_EQ(run().ReadState.AudioStreams[c.Slot], (StreamKey{CodeSpace::SubStreamId, c.Code}));
    EXPECT_EQ(run().DemuxState.AudioStreams[c.Slot], (StreamKey{CodeSpace::SubStreamId, c.Code}));
    const StreamRecord* record = run().ReadState.find(CodeSpace::SubStreamId, c.Code);
    ASSERT_NE(record, nullptr);
    // One second on the 90 kHz PTS clock.
    EXPECT_EQ(record->FirstPts, Pts32(90000));
}

// The generator puts the case's name in place of an index in the test's name, so names must be
// unique within a table and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(RealStreams, AudioStream, testing::ValuesIn(AudioCases),
                         [](const testing::TestParamInfo<StreamCase>& info) { return info.param.Name; });

class VideoStream : public testing::TestWithParam<StreamCase> {};

TEST_P(VideoStream, DemuxedBytesAreTheEncodedStreamAndEveryFrameIsCounted) {
    const StreamCase& c = GetParam();
    const Bytes& encoded = encodedStreams().*c.Stream;
    const Bytes demuxed = readFile(run().VideoOut[static_cast<std::size_t>(c.Slot)]);
    ASSERT_EQ(demuxed.size(), encoded.size());
    const auto mismatch = std::mismatch(demuxed.begin(), demuxed.end(), encoded.begin());
    EXPECT_TRUE(demuxed == encoded) << "first difference at byte " << (mismatch.first - demuxed.begin());

    // Video is registered under its PES stream_id, unlike audio and subpictures, which are keyed
    // by sub-stream id.
    EXPECT_EQ(run().ReadState.VideoStreams[c.Slot], (StreamKey{CodeSpace::StreamId, c.Code}));
    EXPECT_EQ(run().ReadState.FrameCount[c.Slot], EncodedStreams::VideoFrames);
    EXPECT_EQ(run().DemuxState.FrameCount[c.Slot], EncodedStreams::VideoFrames);

    expectFfmpegDecodes(run().VideoOut[static_cast<std::size_t>(c.Slot)], c.RawInput);
    EXPECT_TRUE(ffmpegFromEvo(c, true) == encoded) << "ffmpeg reads the EVO differently";
}

INSTANTIATE_TEST_SUITE_P(RealStreams, VideoStream, testing::ValuesIn(VideoCases),
                         [](const testing::TestParamInfo<StreamCase>& info) { return info.param.Name; });

// Each unit behind its record: "SP", the PTS as 32-bit little-endian, four zero bytes.
Bytes withRecords(const std::vector<TimedUnit>& units) {
    Bytes out;
    for (const TimedUnit& unit : units) {
        const auto pts = static_cast<std::uint32_t>(unit.Pts);
        // A PTS of 0x12345 gives 53 50 45 23 01 00 and then the four zeros; its unequal bytes
        // would reveal a wrong byte order.
        out.insert(out.end(), {0x53, 0x50, static_cast<std::uint8_t>(pts), static_cast<std::uint8_t>(pts >> 8),
                               static_cast<std::uint8_t>(pts >> 16), static_cast<std::uint8_t>(pts >> 24), 0, 0, 0, 0});
        out.insert(out.end(), unit.Unit.begin(), unit.Unit.end());
    }
    return out;
}

TEST(Subpictures, OutputIsEachUnitBehindItsRecord) {
    for (const SubpictureCase& c : run().Subpictures) {
        EXPECT_EQ(run().ReadState.SubStreams[c.Slot], (StreamKey{CodeSpace::SubStreamId, c.Code}));
        const Bytes expected = withRecords(c.Units);
        const Bytes demuxed = readFile(run().SubOut[static_cast<std::size_t>(c.Slot)]);
        // No size check stops the test first, so both ends are passed; if one side is merely cut
        // short, the offset reported is the shorter length.
        const auto mismatch = std::mismatch(demuxed.begin(), demuxed.end(), expected.begin(), expected.end());
        EXPECT_TRUE(demuxed == expected) << "sub-stream " << std::hex << int(c.Code) << std::dec << ": " << demuxed.size()
                                         << " bytes for " << expected.size() << ", first difference at byte "
                                         << (mismatch.first - demuxed.begin());
    }
}

TEST(Outputs, SlotsWithoutAStreamStayEmpty) {
    // The bounds follow from the tables: audio cases fill slots 0 to 4 and subpictures 0 and 1. A
    // new case moves them.
    for (int slot = 5; slot < 16; ++slot) {
        EXPECT_EQ(std::filesystem::file_size(run().AudioOut[static_cast<std::size_t>(slot)]), 0u) << "audio " << slot;
    }
    for (int slot = 2; slot < 16; ++slot) {
        EXPECT_EQ(std::filesystem::file_size(run().SubOut[static_cast<std::size_t>(slot)]), 0u) << "subpicture " << slot;
    }
}

TEST(ReadPass, ReportsTheSystemHeaderAndEveryStreamOnce) {
    const std::vector<std::string>& lines = run().ReadLog.Lines;
    // Counts whole lines that match exactly, so a stream announced again for a later pack would
    // give 2 and fail.
    auto count = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
    EXPECT_EQ(count("It contains 2 video streams and 5 audio streams."), 1);
    for (const char* line : {"MPEG-2 video stream 0 found!", "H.264 video stream 1 found!", "DD+ audio stream 0 found!",
                             "DD audio stream 1 found!", "DTS HD audio stream 2 found!", "LPCM audio stream 3 found!",
                             "MLP audio stream 4 found!", "Subpicture stream 0 found!",
                             "Extended subpicture stream 1 found!"}) {
        EXPECT_EQ(count(line), 1) << line;
    }

    const StreamRecord* lpcm = run().ReadState.find(CodeSpace::SubStreamId, 0xA3);
    ASSERT_NE(lpcm, nullptr);
    // The checks on the pointer and on the parsed header are fatal because the lines after them
    // dereference both.
    ASSERT_TRUE(lpcm->Lpcm);
    EXPECT_EQ(lpcm->Lpcm->QuantisationBits, 16);
    EXPECT_EQ(lpcm->Lpcm->SamplingRate, EncodedStreams::LpcmRate);
    EXPECT_EQ(lpcm->Lpcm->Channels, EncodedStreams::LpcmChannels);

    // ffmpeg's E-AC-3 at 192 kbit/s, 48 kHz stereo: 768-byte frames of six blocks
    const StreamRecord* plus = run().ReadState.find(CodeSpace::SubStreamId, 0xC0);
    ASSERT_NE(plus, nullptr);
    ASSERT_TRUE(plus->Dolby);
    EXPECT_TRUE(plus->Dolby->Plus);
    EXPECT_EQ(plus->Dolby->SampleRate, 48000);
    // Six blocks of 256 samples last 32 ms at 48 kHz, and 192000 bit/s over 32 ms is 6144 bits, or
    // 768 bytes.
    EXPECT_EQ(plus->Dolby->FrameSize, 768);
    EXPECT_EQ(plus->Dolby->Blocks, 6);
    EXPECT_EQ(plus->Dolby->Acmod, 2);
}

} // namespace
} // namespace korvath::test
