// MPEG-1 system streams (VCD, old captures): the packets of an MPEG-1 pack have a header of their
// own (stuffing, STD buffer field, PTS, PTS and DTS, or 0x0F). A stream that mixes the two pack
// kinds is read pack by pack, also when a pack's start code ends a block.

#include "PassRunner.h"
#include "PsBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvath::test {
namespace {

struct Packet {
    std::uint8_t StreamId = 0;
    std::optional<std::uint32_t> Pts;
    std::optional<std::uint32_t> Dts;
    bool CutShort = false;
    friend bool operator==(const Packet&, const Packet&) = default;
};

void PrintTo(const Packet& p, std::ostream* out) {
    *out << "{" << std::hex << int{p.StreamId} << std::dec << " pts " << (p.Pts ? std::to_string(*p.Pts) : "-")
         << " dts " << (p.Dts ? std::to_string(*p.Dts) : "-") << (p.CutShort ? " cut" : "") << "}";
}

class PacketRecorder final : public PacketObserver {
public:
    void packetStart(std::uint64_t, std::uint8_t streamId) override { Packets.push_back({streamId}); }
    void subStreamId(std::uint8_t) override {}
    void payload(const std::uint8_t*, std::size_t) override {}
    void packetEnd(const PacketEnd& end) override {
        Packets.back().Pts = end.Pts;
        Packets.back().Dts = end.Dts;
        Packets.back().CutShort = end.CutShort;
    }
    std::vector<Packet> Packets;
};

std::vector<Packet> packetsOf(const Bytes& file, bool readWholeHeaders) {
    PacketRecorder recorder;
    observeReadPass(file, recorder, readWholeHeaders);
    return recorder.Packets;
}

TEST(Mpeg1Packs, MixedPackKindsAreReadPackByPack) {
    const Bytes v1 = payloadOf(100, 1), a1 = payloadOf(80, 2), v2 = payloadOf(120, 3), a2 = payloadOf(60, 4),
                v3 = payloadOf(40, 5), unknown = payloadOf(20, 6), v4 = payloadOf(50, 7), v5 = payloadOf(30, 8);
    PsBuilder b;
    b.packHeader();
    b.pes(0xE0, v1, PtsDts{93600, 90000});
    b.pes(0xC0, a1, Pts{90000});
    b.padding(32764 - b.size() - 6); // the MPEG-1 pack's 00 00 01 BA ends the first block
    b.mpeg1PackHeader(88000);
    b.mpeg1Pes(0xE0, v2, PtsDts{0x100016DA0 + 3600, 93600}, {.Stuffing = 3, .StdBuffer = 46}); // bit 32 dropped
    b.mpeg1Pes(0xC0, a2, Pts{95000}, {.StdBuffer = 4});
    b.mpeg1Pes(0xE0, v3); // 0x0F: no time stamps
    b.mpeg1Pes(0xE0, unknown, NoPts{}, {.Lead = 0x85}); // no MPEG-1 header field: passed over
    b.packHeader();
    b.pes(0xE0, v4, Pts{100800});
    b.mpeg1PackHeader();
    b.mpeg1Pes(0xE0, v5, Pts{104400});
    const Bytes file = b.take();

    const std::vector<Packet> expected{
        {0xE0, 93600, 90000}, {0xC0, 90000}, {0xBE}, {0xE0, 97200, 93600}, {0xC0, 95000},
        {0xE0}, {0xE0}, {0xE0, 100800}, {0xE0, 104400}};
    for (const bool wholeHeaders : {true, false}) {
        SCOPED_TRACE(wholeHeaders ? "whole headers" : "byte steps");
        EXPECT_EQ(packetsOf(file, wholeHeaders), expected);
        PassSetup setup;
        setup.ReadWholeHeaders = wholeHeaders;
        const PassResult demuxed = runPass(PassMode::Demux, file, setup);
        EXPECT_EQ(demuxed.Video[0], join({v1, v2, v3, v4, v5}));
        EXPECT_EQ(demuxed.Audio[0], join({a1, a2}));
        EXPECT_EQ(demuxed.Video[1], Bytes{}); // no phantom stream from misread header bytes
    }
}

// The read log's first video PTS: an MPEG-1 video stream mostly carries a PTS alone.
TEST(Mpeg1Packs, ReadLogShowsTheFirstVideoPts) {
    PsBuilder b;
    b.mpeg1PackHeader();
    b.systemHeader();
    b.mpeg1Pes(0xC0, payloadOf(40, 1), Pts{0x2345}, {.StdBuffer = 32});
    b.mpeg1Pes(0xE0, payloadOf(40, 2), Pts{0x12345}, {.Stuffing = 1, .StdBuffer = 46});
    const std::vector<std::string> expected{"MPEG audio stream 0 found!", "MPEG-2 video stream 0 found!",
                                            "   PTS = 00012345"};
    const PassResult read = runPass(PassMode::Read, b.bytes());
    EXPECT_EQ(read.Lines, expected);
    ASSERT_EQ(read.State.Streams.size(), 2u);
    EXPECT_EQ(read.State.Streams[0].FirstPts, Pts32(0x2345));
    EXPECT_EQ(read.State.Streams[1].FirstPts, Pts32(0x12345));
}

} // namespace
} // namespace korvath::test
