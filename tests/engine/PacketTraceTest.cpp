// The packet trace as the suite's golden log: small program streams built here, each with the
// trace the parser must give for it, line by line. When routing changes, the diff names the
// packet that moved. Every fixture is traced twice, with whole headers and with the byte steps
// alone, which must agree.

#include "PacketTrace.h"
#include "PassRunner.h"
#include "PsBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvath::test {
namespace {

using Lines = std::vector<std::string>;

Lines trace(const Bytes& file, bool readWholeHeaders) {
    Lines lines;
    PacketTrace packetTrace([&lines](const std::string& line) { lines.push_back(line); });
    observeReadPass(file, packetTrace, readWholeHeaders);
    return lines;
}

// Every stream kind once: VC-1 (0xFD, extension 0x55) with PTS and DTS, E-AC-3, LPCM, a
// subpicture, MPEG-2 video without time stamps, navigation data and padding.
Bytes everyKind() {
    PsBuilder b;
    b.packHeader().systemHeader();
    b.vc1(0x55, payloadOf(300, 1), PtsDts{90000, 86400});
    b.privateAudio(0xC0, payloadOf(200, 2), Pts{90000});
    b.privateAudio(0xA0, payloadOf(96, 3), Pts{0x1FFFFFFFF}); // bit 32 is dropped: 4294967295
    b.subpicture(0x20, payloadOf(50, 4), Pts{99000});
    b.pes(0xE0, payloadOf(10, 5));
    b.privateStream2(payloadOf(20, 6));
    b.padding(30);
    return b.take();
}

// A packet whose start code straddles the first 32 KiB block end, then one whose payload does.
Bytes acrossBlocks() {
    PsBuilder b;
    b.padding(32768 - 6 - 2); // the next 00 00 01 is at 32766
    b.privateAudio(0x81, payloadOf(1000, 7), Pts{180000});
    b.pes(0xE0, payloadOf(40000, 8), PtsDts{183600, 180000});
    return b.take();
}

// The file ends inside the last packet's payload, then one ends inside a header.
Bytes cutInPayload() {
    PsBuilder b;
    b.privateAudio(0xC1, payloadOf(100, 9), Pts{90000});
    b.pes(0xE0, payloadOf(500, 10), Pts{93600});
    Bytes file = b.take();
    file.resize(file.size() - 200);
    return file;
}

Bytes cutInHeader() {
    PsBuilder b;
    b.pes(0xE0, payloadOf(64, 11), PtsDts{93600, 90000});
    Bytes file = b.take();
    file.resize(12); // start code, length, flags, header length and three PTS bytes
    return file;
}

struct GoldenCase {
    const char* Name;
    Bytes File;
    Lines Expected;
};

TEST(PacketTrace, GoldenTraces) {
    // Offsets follow from the header sizes; each CRC was also computed by zlib over the same bytes.
    const GoldenCase cases[] = {
        {"every kind", everyKind(),
         {
             "26 FD 55 90000 86400 300 25b4f5e2", // after a pack header and a system header, no line of their own
             "348 BD C0 90000 - 200 d5fa86b3",
             "566 BD A0 4294967295 - 96 ee8628ed",
             "683 BD 20 99000 - 50 fba52b1a",
             "748 E0 - - - 10 2ca2fc45",
             "767 BF - - - 20 30bd4448",
             "793 BE - - - 30 a2f49d8d",
         }},
        {"across blocks", acrossBlocks(),
         {
             "0 BE - - - 32760 0cfa75f7",
             "32766 BD 81 180000 - 1000 a316e329",
             "33784 E0 - 183600 180000 40000 17b604bf",
         }},
        {"cut in payload", cutInPayload(),
         {
             "0 BD C1 90000 - 100 a8693204",
             "118 E0 - 93600 - 300 0fefd4cf cut",
         }},
        {"cut in header", cutInHeader(), {"0 E0 - - - 0 00000000 cut"}},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const Lines whole = trace(c.File, true);
        EXPECT_EQ(whole, c.Expected);
        EXPECT_EQ(trace(c.File, false), whole);
    }
}

} // namespace
} // namespace korvath::test
