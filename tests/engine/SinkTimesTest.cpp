// Each payload chunk reaches its output with the stream and the time stamps of the packet it
// came from: what a writer that keeps time (a cut where a time line jumps, a Matroska writer)
// is built on.

#include "PassRunner.h"
#include "PsBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace korvath::test {
namespace {

struct Chunk {
    StreamKey Stream;
    std::optional<std::uint32_t> Pts;
    std::optional<std::uint32_t> Dts;
    std::size_t Size = 0;
    friend bool operator==(const Chunk&, const Chunk&) = default;
};

void PrintTo(const Chunk& c, std::ostream* out) {
    *out << "{space " << static_cast<int>(c.Stream.Space) << " code " << static_cast<int>(c.Stream.Code) << " pts "
         << (c.Pts ? std::to_string(*c.Pts) : "-") << " dts " << (c.Dts ? std::to_string(*c.Dts) : "-") << " size "
         << c.Size << "}";
}

// Keeps every chunk's origin, and all bytes in order (the subpicture record headers, which come
// from no packet, through write()).
class TimedSink final : public ByteSink {
public:
    void write(const std::uint8_t* data, std::size_t n) override { Data.insert(Data.end(), data, data + n); }
    void payload(const std::uint8_t* data, std::size_t n, const StreamKey& stream, const PacketTimes& times) override {
        const auto value = [](std::optional<Pts32> t) { return t ? std::optional(t->value()) : std::nullopt; };
        Chunks.push_back({stream, value(times.Pts), value(times.Dts), n});
        write(data, n);
    }

    std::vector<Chunk> Chunks;
    Bytes Data;
};

constexpr StreamKey Mpeg2{CodeSpace::StreamId, 0xE0};
constexpr StreamKey Vc1{CodeSpace::StreamIdExtension, 0x56};
constexpr StreamKey Dd{CodeSpace::SubStreamId, 0x81};
constexpr StreamKey MpegAudio{CodeSpace::StreamId, 0xC3};
constexpr StreamKey Sub{CodeSpace::SubStreamId, 0x20};

TEST(SinkTimes, EachChunkComesWithItsPacketsStreamAndTimeStamps) {
    const Bytes longVideo = payloadOf(40000, 1), vc1 = payloadOf(300, 2), dd = payloadOf(200, 3),
                ddUntimed = payloadOf(100, 4), mpa = payloadOf(150, 5), unit = payloadOf(50, 6), ptsOnly = payloadOf(10, 7);
    PsBuilder b;
    b.pes(0xE0, longVideo, PtsDts{183600, 180000}); // its payload runs on past the first block
    b.vc1(0x56, vc1, PtsDts{0x100000005, 0x1FFFFFFFF}); // bit 32 is dropped
    b.privateAudio(0x81, dd, Pts{90000});
    b.privateAudio(0x81, ddUntimed);
    b.pes(0xC3, mpa, Pts{95000});
    b.subpicture(0x20, unit, Pts{99000});
    b.pes(0xE0, ptsOnly, Pts{200000});
    const Bytes file = b.take();
    constexpr std::size_t FirstChunk = 32768 - 19; // the block less start code, length and header with PTS and DTS

    for (const bool wholeHeaders : {true, false}) {
        SCOPED_TRACE(wholeHeaders ? "whole headers" : "byte steps");
        EngineRig rig;
        rig.Eng.ReadWholeHeaders = wholeHeaders;
        TimedSink video0, video1, audio1, audio3, sub0;
        OutputSet outputs;
        outputs.VideoOut[0] = &video0;
        outputs.VideoOut[1] = &video1;
        outputs.AudioOut[1] = &audio1;
        outputs.AudioOut[3] = &audio3;
        outputs.SubOut[0] = &sub0;
        MemorySource source(file);
        rig.Eng.demux(PassMode::Demux, source, outputs);

        EXPECT_EQ(video0.Chunks, (std::vector<Chunk>{{Mpeg2, 183600, 180000, FirstChunk},
                                                     {Mpeg2, 183600, 180000, longVideo.size() - FirstChunk},
                                                     {Mpeg2, 200000, std::nullopt, ptsOnly.size()}}));
        EXPECT_EQ(video1.Chunks, (std::vector<Chunk>{{Vc1, 5, 0xFFFFFFFF, vc1.size()}}));
        EXPECT_EQ(audio1.Chunks, (std::vector<Chunk>{{Dd, 90000, std::nullopt, dd.size()},
                                                     {Dd, std::nullopt, std::nullopt, ddUntimed.size()}}));
        EXPECT_EQ(audio3.Chunks, (std::vector<Chunk>{{MpegAudio, 95000, std::nullopt, mpa.size()}}));
        EXPECT_EQ(sub0.Chunks, (std::vector<Chunk>{{Sub, 99000, std::nullopt, unit.size()}}));
        // The chunks are the very bytes the outputs always got.
        EXPECT_EQ(video0.Data, join({longVideo, ptsOnly}));
        EXPECT_EQ(audio1.Data, join({dd, ddUntimed}));
        EXPECT_EQ(sub0.Data.size(), 10 + unit.size()); // its "SP" record header first
    }
}

} // namespace
} // namespace korvath::test
