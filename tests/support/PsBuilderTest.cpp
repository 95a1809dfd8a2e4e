// Checks of the builder where a mistake would go unnoticed by the tests that use it: the bit
// layout of time stamps, clock references and the LPCM format byte, the optional PES fields,
// and the run-length code of subpicture lines.

#include "PsBuilder.h"
#include "SpuBuilder.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

// The 33-bit value of a PTS/DTS field, read the way ISO 13818-1 lays it out; the marker bits
// must all be set.
std::uint64_t decodeTimeStamp(const std::uint8_t* p) {
    EXPECT_EQ(p[0] & 1, 1);
    EXPECT_EQ(p[2] & 1, 1);
    EXPECT_EQ(p[4] & 1, 1);
    // The pieces hold 3, 8, 7, 8 and 7 bits and land at bits 30, 22, 15, 7 and 0. Widening before
    // the shift matters for the first: 0x0E << 29 needs 33 bits.
    return (static_cast<std::uint64_t>(p[0] & 0x0E) << 29) | (static_cast<std::uint64_t>(p[1]) << 22) |
           (static_cast<std::uint64_t>(p[2] & 0xFE) << 14) | (static_cast<std::uint64_t>(p[3]) << 7) |
           (static_cast<std::uint64_t>(p[4]) >> 1);
}

TEST(PsBuilder, TimeStampsDecodeBackWithAllThirtyThreeBits) {
    // 0x7FFF and 0x8000 lie on either side of the marker below bit 15, 0xFFFFFFFF and 0x100000000
    // on either side of the 32-bit limit; the last value is the largest that 33 bits hold.
    for (std::uint64_t value : {0x0ULL, 0x1ULL, 0x1234ULL, 0x7FFFULL, 0x8000ULL, 0xFFFFFFFFULL, 0x100000000ULL,
                                0x1ABCDEF01ULL, 0x1FFFFFFFFULL}) {
        for (std::uint8_t prefix : {0x1, 0x2, 0x3}) {
            const Bytes field = encodeTimeStamp(prefix, value);
            // decodeTimeStamp reads five bytes without a length check, so a short field has to
            // stop the test here.
            ASSERT_EQ(field.size(), 5u);
            EXPECT_EQ(field[0] >> 4, prefix) << std::hex << value;
            EXPECT_EQ(decodeTimeStamp(field.data()), value) << std::hex << value;
        }
    }
}

TEST(PsBuilder, PackHeaderCarriesScrAndMuxRate) {
    const std::uint64_t scr = 0x1ABCDEF01ULL;
    PsBuilder b;
    b.packHeader({.Scr = scr, .ScrExtension = 0x155, .MuxRate = 0x2A5A5});
    const Bytes& h = b.bytes();
    ASSERT_EQ(h.size(), PackHeaderSize);
    EXPECT_EQ(Bytes(h.begin(), h.begin() + 4), (Bytes{0, 0, 1, 0xBA}));
    EXPECT_EQ(h[4] & 0xC4, 0x44); // '01' and a marker
    EXPECT_EQ(h[6] & 0x04, 0x04);
    EXPECT_EQ(h[8] & 0x04, 0x04);
    EXPECT_EQ(h[9] & 0x01, 0x01);
    EXPECT_EQ(h[12] & 0x03, 0x03);
    // Markers at bit 2 of bytes 4 and 6 cut the clock into pieces: bits 32-30 and 29-28 come from
    // byte 4, 27-20 from byte 5, 19-15 and 14-13 from byte 6, 12-5 from byte 7 and 4-0 from byte
    // 8.
    const std::uint64_t readScr = (static_cast<std::uint64_t>(h[4] & 0x38) << 27) | (static_cast<std::uint64_t>(h[4] & 0x03) << 28) |
                                  (static_cast<std::uint64_t>(h[5]) << 20) | (static_cast<std::uint64_t>(h[6] & 0xF8) << 12) |
                                  (static_cast<std::uint64_t>(h[6] & 0x03) << 13) | (static_cast<std::uint64_t>(h[7]) << 5) |
                                  (static_cast<std::uint64_t>(h[8]) >> 3);
    EXPECT_EQ(readScr, scr);
    // The nine extension bits straddle two bytes: 0x155 leaves 2 in the low bits of byte 8 and
    // 0x55 above the marker of byte 9.
    EXPECT_EQ(((h[8] & 0x03) << 7) | (h[9] >> 1), 0x155);
    EXPECT_EQ((static_cast<std::uint32_t>(h[10]) << 14) | (h[11] << 6) | (h[12] >> 2), 0x2A5A5u);
    EXPECT_EQ(h[13], 0xF8);
}

TEST(PsBuilder, SystemHeaderBoundsSitWhereAFirstPackHasThem) {
    PsBuilder b;
    b.packHeader().systemHeader({.VideoBound = 1, .AudioBound = 2, .Streams = {{.StreamId = 0xE0}, {.StreamId = 0xBD}}});
    const Bytes& d = b.bytes();
    // The 12 covers the start code, the length field and six fixed bytes; each of the two stream
    // entries adds three.
    ASSERT_EQ(d.size(), PackHeaderSize + 12 + 6);
    EXPECT_EQ((d[18] << 8) | d[19], 12); // header_length: 6 fixed bytes and two stream entries
    EXPECT_EQ(d[23] >> 2, 2);
    EXPECT_EQ(d[24] & 0x1F, 1);
    EXPECT_EQ(d[26], 0xE0);
    EXPECT_EQ(d[27] & 0xC0, 0xC0);
}

TEST(PsBuilder, Vc1PacketWithEveryOptionalField) {
    PsBuilder b;
    b.vc1(0x55, {0xAA, 0xBB}, PtsDts{0x100000123ULL, 0x45},
          {.Extension = PesExtension{.Pstd = PstdBuffer{.ScaleKiB = true, .Size = 0x1234}}, .Stuffing = 2});
    // The packet length leaves out the six bytes up to and including itself. The 17 header data
    // bytes are 10 of time stamps, 1 of extension flags, 2 of P-STD buffer, 2 of stream extension
    // and 2 of stuffing.
    const Bytes expected{
        0x00, 0x00, 0x01, 0xFD, 0x00, 0x16, // 3 + 17 header bytes + 2 payload bytes
        0x80, 0xC1, 0x11,                   // PTS and DTS, extension; 17 header data bytes
        0x39, 0x00, 0x01, 0x02, 0x47,       // PTS 0x100000123 with bit 32 set
        0x11, 0x00, 0x01, 0x00, 0x8B,       // DTS 0x45
        0x1F,                               // P-STD buffer flag, reserved bits, extension flag 2
        0x72, 0x34,                         // '01', scale 1, size 0x1234
        0x81, 0x55,                         // field length 1, stream_id_extension
        0xFF, 0xFF,                         // stuffing
        0xAA, 0xBB,
    };
    EXPECT_EQ(b.bytes(), expected);
}

TEST(PsBuilder, PrivateAudioSubHeaderLengthFollowsTheKind) {
    struct Case { std::uint8_t Id; std::size_t HeaderAfterId; };
    for (const Case c : {Case{0x80, 3}, Case{0x8A, 3}, Case{0xC3, 3}, Case{0xA3, 6}, Case{0xB4, 4}}) {
        PsBuilder b;
        b.privateAudio(c.Id, {0x0B, 0x77}, Pts{0x10}, {.LpcmFormat = 0x95});
        const Bytes& d = b.bytes();
        const std::size_t payloadStart = 9 + 5; // fixed header, PTS
        // For 0xA3 this is 14 + 1 + 6 + 2 = 23 bytes, for 0x80 only 20, so a header of the wrong
        // kind shows in the size.
        ASSERT_EQ(d.size(), payloadStart + 1 + c.HeaderAfterId + 2) << std::hex << int(c.Id);
        EXPECT_EQ(d[payloadStart], c.Id);
        EXPECT_EQ(d[d.size() - 2], 0x0B);
        if (c.HeaderAfterId == 6) { EXPECT_EQ(d[payloadStart + 5], 0x95); } // the byte after the frame number
    }
}

TEST(PsBuilder, LpcmFormatByte) {
    struct Case { int Bits, Rate, Channels; std::uint8_t Byte; };
    // Sample size sits in bits 7-6 (16, 20, 24 as 0, 1, 2), the rate in bits 5-4 (48000, 96000,
    // 44100, 32000 as 0 to 3) and the channels less one in bits 2-0: 24 bits, 96000 and 6 give 10
    // 01 0 101, or 0x95.
    for (const Case c : {Case{16, 48000, 2, 0x01}, Case{20, 44100, 1, 0x60}, Case{24, 96000, 6, 0x95},
                         Case{16, 32000, 8, 0x37}}) {
        EXPECT_EQ(lpcmFormatByte(c.Bits, c.Rate, c.Channels), c.Byte) << c.Bits << " " << c.Rate << " " << c.Channels;
    }
    EXPECT_THROW(lpcmFormatByte(18, 48000, 2), std::invalid_argument);
}

TEST(PsBuilder, FillPackMakesExactlyOnePack) {
    PsBuilder b;
    b.packHeader().pes(0xE0, Bytes(1000, 0x11)).fillPack();
    // Nine bytes of PES header without time stamps bring this pack to exactly PackSize, so
    // fillPack must accept it and add nothing.
    b.packHeader().pes(0xE0, Bytes(PackSize - PackHeaderSize - 9, 0x22)).fillPack(); // already full
    EXPECT_EQ(b.size(), 2 * PackSize);
    EXPECT_EQ(b.bytes()[PackSize + 3], 0xBA);

    PsBuilder tooFull;
    // Three bytes stay free, fewer than the six a padding packet needs for its start code and
    // length.
    tooFull.packHeader().pes(0xE0, Bytes(PackSize - PackHeaderSize - 9 - 3, 0));
    EXPECT_THROW(tooFull.fillPack(), std::logic_error);
}

TEST(PsBuilder, SubpictureUnitSplitsWithThePtsOnTheFirstPacketOnly) {
    const Bytes unit(5000, 0x5A);
    PsBuilder b;
    b.subpictureUnit(0x21, unit, Pts{0x1234}, 2000, true);
    ASSERT_EQ(b.size(), 3 * PackSize);
    const Bytes& d = b.bytes();
    for (std::size_t pack = 0; pack < 3; ++pack) {
        const std::uint8_t* pes = &d[pack * PackSize + PackHeaderSize];
        EXPECT_EQ(pes[3], 0xBD);
        EXPECT_EQ(pes[7] & 0xC0, pack == 0 ? 0x80 : 0x00) << pack;
        // Byte 8 gives the length of the optional fields, so the substream id is found with or
        // without the five PTS bytes.
        EXPECT_EQ(pes[9 + pes[8]], 0x21);
    }
}

TEST(SpuBuilder, LineRunLengthCodes) {
    struct Case { std::vector<std::uint8_t> Pixels; Bytes Code; };
    // A code is run << 2 | colour, and 4, 16 and 64 are the shortest runs that need one more
    // nibble: 16 of colour 3 give 67, written 0x043 and padded to 0x0430.
    const std::vector<Case> cases{
        {{1, 1, 1}, {0xD0}},                                    // 3 x colour 1: one nibble, padded
        {std::vector<std::uint8_t>(4, 2), {0x12}},              // 4: two nibbles
        {std::vector<std::uint8_t>(16, 3), {0x04, 0x30}},       // 16: three nibbles, padded
        {std::vector<std::uint8_t>(64, 0), {0x01, 0x00}},       // 64: four nibbles
        {std::vector<std::uint8_t>(300, 1), {0x00, 0x01}},      // to the end of the line
        {{2, 3, 3}, {0x6B}},                                    // 1 x 2, 2 x 3
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeSpuLine(c.Pixels.data(), static_cast<int>(c.Pixels.size())), c.Code) << c.Pixels.size();
    }
    // The closing 0 keeps the run of 256 from reaching the end of the line, which forces the split
    // at 255 instead of the end-of-line code.
    std::vector<std::uint8_t> longRun(256, 2);
    longRun.push_back(0);
    EXPECT_EQ(encodeSpuLine(longRun.data(), 257), (Bytes{0x03, 0xFE, 0x64})); // 255 x 2, 1 x 2, 1 x 0
}

TEST(SpuBuilder, UnitHeaderPointsAtItsControlSequences) {
    const Bytes unit = buildSubpictureUnit(SpuBitmap::pattern(40, 20), {.StopDate = 0x50});
    ASSERT_GT(unit.size(), 4u);
    EXPECT_EQ((unit[0] << 8) | unit[1], static_cast<int>(unit.size()));
    const std::size_t first = static_cast<std::size_t>((unit[2] << 8) | unit[3]);
    ASSERT_LT(first + 4, unit.size());
    EXPECT_EQ((unit[first] << 8) | unit[first + 1], 0);
    const std::size_t second = static_cast<std::size_t>((unit[first + 2] << 8) | unit[first + 3]);
    // The hiding sequence takes six bytes (date, link, stop and end command), and nothing may
    // follow it in the unit.
    ASSERT_EQ(second + 6, unit.size());
    EXPECT_EQ((unit[second] << 8) | unit[second + 1], 0x50);
    EXPECT_EQ((unit[second + 2] << 8) | unit[second + 3], static_cast<int>(second));
    EXPECT_EQ(unit[second + 4], 0x02); // stop display
    EXPECT_EQ(unit[second + 5], 0xFF);
}

} // namespace
} // namespace korvath::test
