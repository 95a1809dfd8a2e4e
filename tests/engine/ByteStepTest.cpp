// The byte-step parser: which start codes open a packet, how headers and time stamps are read,
// and that blocks, bad lengths and cut files change nothing they should not.

#include "PassRunner.h"
#include "PsBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace korvath::test {
namespace {

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A packet 00 00 01 id whose body hides a complete DD+ packet. Packets of a recognised kind
// consume their body (as header and payload, or skipped by length); every other id is scanned
// byte by byte, so the hidden packet is found.
TEST(StartCodes, OnlyRecognisedIdsOpenAPacket) {
    const Bytes hidden = PsBuilder().privateAudio(0xC5, payloadOf(8, 1), Pts{0x1000}).bytes();
    // MPEG-2 flags without time stamp or header data; for private stream 1, a sub-stream header
    // of an id that is not taken, whose payload is passed over.
    const Bytes body = join({{0x81, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, hidden});
    for (int id = 0; id < 256; ++id) {
        Bytes file{0x00, 0x00, 0x01, static_cast<std::uint8_t>(id),
                   static_cast<std::uint8_t>(body.size() >> 8), static_cast<std::uint8_t>(body.size())};
        file = join({file, body});
        const bool recognised = (id >= 0xC0 && id <= 0xCF) || (id >= 0xE0 && id <= 0xE3) || id == 0xFD ||
                                id == 0xBD || id == 0xBC || id == 0xBE || id == 0xBF;
        const PassResult result = runPass(PassMode::Read, file);
        EXPECT_EQ(contains(result.Lines, "DD+ audio stream 5 found!"), !recognised) << "stream id " << id;
    }
}

TEST(StartCodes, StartCodeInsideSkippedPacketTailIsStillSeen) {
    // The padding's last three bytes and the next byte form a start code: skipped bytes still
    // pass through the shift register.
    const Bytes file = join({PsBuilder().paddingWith({0xAA, 0x00, 0x00, 0x01}).bytes(), {0xE0, 0x00, 0x03, 0x81, 0x00, 0x00}});
    const PassResult result = runPass(PassMode::Read, file);
    EXPECT_TRUE(contains(result.Lines, "MPEG-2 video stream 0 found!"));
}

struct PtsCase {
    std::uint64_t Pts;
    const char* Shown;
};

class TimeStamps : public testing::TestWithParam<PtsCase> {};

TEST_P(TimeStamps, PtsAloneAndPtsWithDtsGiveTheLow32Bits) {
    const PtsCase c = GetParam();
    PsBuilder b;
    b.privateAudio(0x80, payloadOf(16, 3), Pts{c.Pts});
    b.pes(0xE0, payloadOf(16, 5), PtsDts{c.Pts, c.Pts > 3000 ? c.Pts - 3000 : 0});
    const PassResult result = runPass(PassMode::Read, b.bytes());
    const std::vector<std::string> expected = {"DD audio stream 0 found!", std::string("   PTS = ") + c.Shown,
                                               "MPEG-2 video stream 0 found!", std::string("   PTS = ") + c.Shown};
    EXPECT_EQ(result.Lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Values, TimeStamps,
                         testing::Values(PtsCase{0x00000000, "00000000"}, PtsCase{0x00000123, "00000123"},
                                         PtsCase{0x12345678, "12345678"}, PtsCase{0xFFFFFFFF, "FFFFFFFF"},
                                         PtsCase{0x100000123, "00000123"}, PtsCase{0x1FFFFFFFF, "FFFFFFFF"},
                                         PtsCase{0x1ABCDEF01, "ABCDEF01"}));

// A multi-stream fixture: VC-1 with PTS+DTS and extension, DD+, LPCM, MLP and a subpicture.
Bytes mixedStreams() {
    PsBuilder b;
    b.packHeader();
    b.vc1(0x55, join({{0, 0, 1, 0x0D}, payloadOf(300, 11)}), PtsDts{90000, 87000});
    b.privateAudio(0xC1, payloadOf(200, 13), Pts{91000});
    b.privateAudio(0xA2, payloadOf(120, 17), Pts{91500});
    b.privateAudio(0xB3, payloadOf(90, 19), Pts{92000});
    b.subpicture(0x24, payloadOf(60, 23), Pts{93000});
    b.subpicture(0x24, payloadOf(40, 29));
    b.pes(0xE2, join({{0, 0, 1, 0x09, 0x10}, payloadOf(80, 31)}), Pts{94000});
    b.padding(30);
    b.vc1(0x55, join({{0, 0, 1, 0x0D}, payloadOf(250, 37)}), PtsDts{93600, 90600});
    return b.take();
}

void expectSameResult(const PassResult& a, const PassResult& b, const std::string& where) {
    EXPECT_EQ(a.Lines, b.Lines) << where;
    EXPECT_EQ(a.Video, b.Video) << where;
    EXPECT_EQ(a.Audio, b.Audio) << where;
    EXPECT_EQ(a.Sub, b.Sub) << where;
}

// Every byte of the fixture in turn is made the last byte of the first 32 KiB block: start
// codes, lengths, headers, time stamps and payloads split over the boundary read as if whole.
// (Frame counts may differ: the frame counter sees each chunk on its own.)
TEST(BlockBoundaries, SplittingAnywhereChangesNothing) {
    const Bytes streams = mixedStreams();
    const auto shifted = [&](std::size_t split) {
        // A padding packet fills the first block up to the streams' first split bytes.
        return join({PsBuilder().padding(BlockSize - split - 6).bytes(), streams});
    };
    for (PassMode mode : {PassMode::Read, PassMode::Demux}) {
        const PassResult reference = runPass(mode, shifted(0));
        EXPECT_EQ(reference.State.FrameCount[0], 2);
        for (std::size_t split = 1; split < streams.size(); ++split)
            expectSameResult(runPass(mode, shifted(split)), reference,
                             "mode " + std::to_string(static_cast<int>(mode)) + ", split after byte " + std::to_string(split));
    }
}

// Each case is a malformed packet followed by a good DD+ packet, which must come out whole.
struct MalformedCase {
    const char* Name;
    Bytes Packet;
};

std::vector<MalformedCase> malformedPackets() {
    PesOptions noLength;
    noLength.PacketLength = 0;
    PesOptions endsInFlags;
    endsInFlags.PacketLength = 2;
    PesOptions ptsCutByHeaderLength;
    ptsCutByHeaderLength.HeaderDataLength = 2;
    PesOptions headerLongerThanPacket;
    headerLongerThanPacket.HeaderDataLength = 200;
    PesOptions endsInSubHeader;
    endsInSubHeader.PacketLength = 3 + 5 + 2; // flags, PTS, sub_stream_id and one byte
    PesOptions endsInLpcmHeader;
    endsInLpcmHeader.PacketLength = 3 + 5 + 6; // ... and two of the six LPCM header bytes
    PesOptions extensionCut;
    extensionCut.Extension = PesExtension{PstdBuffer{}, std::uint8_t{0x55}};
    extensionCut.HeaderDataLength = 2;
    return {
        {"length 0", PsBuilder().pes(0xE0, payloadOf(20, 1), Pts{1000}, noLength).bytes()},
        {"length ends in the flags", PsBuilder().pes(0xE0, payloadOf(20, 1), Pts{1000}, endsInFlags).bytes()},
        {"PTS cut by the header length", PsBuilder().pes(0xE0, payloadOf(20, 1), Pts{1000}, ptsCutByHeaderLength).bytes()},
        {"header longer than the packet", PsBuilder().pes(0xE0, payloadOf(20, 1), Pts{1000}, headerLongerThanPacket).bytes()},
        {"ends in the sub-stream header", PsBuilder().privateAudio(0x81, payloadOf(20, 1), Pts{1000}, {}, endsInSubHeader).bytes()},
        {"ends in the LPCM header", PsBuilder().privateAudio(0xA1, payloadOf(20, 1), Pts{1000}, {}, endsInLpcmHeader).bytes()},
        {"extension cut by the header length", PsBuilder().vc1(0x56, payloadOf(20, 1), PtsDts{1000, 900}, extensionCut).bytes()},
    };
}

TEST(MalformedPackets, TheNextPacketIsReadWhole) {
    const Bytes good = payloadOf(100, 77);
    for (const MalformedCase& c : malformedPackets()) {
        PsBuilder b;
        b.raw(c.Packet);
        b.privateAudio(0xC3, good, Pts{5000});
        const PassResult result = runPass(PassMode::Demux, b.bytes());
        EXPECT_EQ(result.Audio[3], good) << c.Name;
    }
}

// A fixture cut at every byte: both passes end normally and every output is a prefix of what
// the whole file gives.
TEST(CutFiles, EveryPrefixGivesPrefixesOfTheWholeOutput) {
    const Bytes file = mixedStreams();
    const PassResult whole = runPass(PassMode::Demux, file);
    const auto isPrefix = [](const Bytes& part, const Bytes& full) {
        return part.size() <= full.size() && std::equal(part.begin(), part.end(), full.begin());
    };
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
        const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
        runPass(PassMode::Read, prefix);
        const PassResult part = runPass(PassMode::Demux, prefix);
        for (int slot = 0; slot < 2; ++slot) EXPECT_TRUE(isPrefix(part.Video[slot], whole.Video[slot])) << cut;
        for (int slot = 0; slot < 16; ++slot) {
            EXPECT_TRUE(isPrefix(part.Audio[slot], whole.Audio[slot])) << cut;
            EXPECT_TRUE(isPrefix(part.Sub[slot], whole.Sub[slot])) << cut;
        }
    }
}

TEST(CutFiles, RandomAndMutatedFilesEndNormally) {
    std::mt19937 random(20261215);
    const Bytes fixture = mixedStreams();
    for (int round = 0; round < 200; ++round) {
        Bytes file;
        if (round % 2 == 0) {
            file.resize(1 + random() % 70000);
            for (auto& byte : file) byte = static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 3 : random());
            // Seed start codes of every recognised kind.
            static constexpr std::uint8_t Ids[] = {0xBD, 0xBE, 0xBF, 0xC0, 0xE0, 0xE2, 0xFD};
            for (int i = 0; i < 40 && file.size() > 8; ++i) {
                const std::size_t at = random() % (file.size() - 4);
                file[at] = 0; file[at + 1] = 0; file[at + 2] = 1; file[at + 3] = Ids[random() % 7];
            }
        } else {
            file = fixture;
            for (int i = 0; i < 1 + round % 9; ++i) file[random() % file.size()] = static_cast<std::uint8_t>(random());
        }
        runPass(PassMode::Read, file);
        runPass(PassMode::Demux, file);
    }
}

} // namespace
} // namespace korvath::test
