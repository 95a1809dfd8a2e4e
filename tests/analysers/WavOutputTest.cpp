// LPCM samples turned into WAV's layout, the WAV header, and the WAV output that patches its
// header at the end, also when it is left by an error.

#include "FileBytes.h"
#include "LpcmSamples.h"
#include "LpcmWavFile.h"
#include "StreamRecord.h"
#include "TempFolder.h"
#include "WavHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace korvath {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct SampleCase {
    const char* Name;
    int Bits;
    int Channels;
    Bytes Dvd;
    Bytes Wav;
};

// Worked by hand from the DVD layout: per group the top 16 bits of each sample, big-endian,
// then their low bits; WAV wants each sample little-endian, 20 bits at the top of 24.
const std::vector<SampleCase> SampleCases{
    {"16BitStereo", 16, 2, {0x12, 0x34, 0xAB, 0xCD, 0x80, 0x01, 0x7F, 0xFE}, {0x34, 0x12, 0xCD, 0xAB, 0x01, 0x80, 0xFE, 0x7F}},
    {"24BitStereo", 24, 2,
     {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0xA1, 0xA2, 0xA3, 0xA4},
     {0xA1, 0x22, 0x11, 0xA2, 0x44, 0x33, 0xA3, 0x66, 0x55, 0xA4, 0x88, 0x77}},
    {"20BitStereo", 20, 2,
     {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x5A, 0xC3},
     {0x50, 0x22, 0x11, 0xA0, 0x44, 0x33, 0xC0, 0x66, 0x55, 0x30, 0x88, 0x77}},
    {"24BitMono", 24, 1, {0x11, 0x22, 0x33, 0x44, 0xA1, 0xA2}, {0xA1, 0x22, 0x11, 0xA2, 0x44, 0x33}},
    {"20BitMono", 20, 1, {0x11, 0x22, 0x33, 0x44, 0x7E}, {0x70, 0x22, 0x11, 0xE0, 0x44, 0x33}},
    // Six channels: groups of four samples run on across sample frames.
    {"24BitSixChannels", 24, 6,
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xB1, 0xB2, 0xB3, 0xB4},
     {0xB1, 0x02, 0x01, 0xB2, 0x04, 0x03, 0xB3, 0x06, 0x05, 0xB4, 0x08, 0x07}},
};

class Samples : public testing::TestWithParam<SampleCase> {};

TEST_P(Samples, GroupsBecomeLittleEndianSamples) {
    const SampleCase& c = GetParam();
    LpcmSamples whole(c.Bits, c.Channels);
    Bytes out;
    whole.convert(c.Dvd.data(), c.Dvd.size(), out);
    EXPECT_EQ(out, c.Wav);
    EXPECT_EQ(whole.pending(), 0u);

    // Byte by byte, as chunks cut anywhere: a group is completed by the next chunk.
    LpcmSamples cut(c.Bits, c.Channels);
    Bytes pieces;
    for (std::uint8_t b : c.Dvd) cut.convert(&b, 1, pieces);
    EXPECT_EQ(pieces, c.Wav);

    // A group cut by the end of the stream is held back, not written half.
    LpcmSamples shortOne(c.Bits, c.Channels);
    Bytes held;
    shortOne.convert(c.Dvd.data(), c.Dvd.size() - 1, held);
    EXPECT_EQ(held, Bytes(c.Wav.begin(), c.Wav.begin() + static_cast<long>(c.Wav.size() - shortOne.wavGroupBytes())));
}

INSTANTIATE_TEST_SUITE_P(Lpcm, Samples, testing::ValuesIn(SampleCases),
                         [](const testing::TestParamInfo<SampleCase>& info) { return info.param.Name; });

std::uint32_t le32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}
std::uint64_t le64(const Bytes& b, std::size_t at) { return le32(b, at) | std::uint64_t{le32(b, at + 4)} << 32; }
std::uint16_t le16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }
std::string tag(const Bytes& b, std::size_t at) { return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4); }

TEST(WavHeader, PlainPcmForStereo16BitWithSizesAndReserve) {
    const WavFormat format{2, 48000, 16, 2};
    const Bytes header = wavHeader(format, 1000);
    ASSERT_EQ(header.size(), wavHeaderSize(format));
    EXPECT_EQ(tag(header, 0), "RIFF");
    EXPECT_EQ(le32(header, 4), header.size() - 8 + 1000);
    EXPECT_EQ(tag(header, 8), "WAVE");
    EXPECT_EQ(tag(header, 12), "JUNK");
    EXPECT_EQ(tag(header, 48), "fmt ");
    EXPECT_EQ(le32(header, 52), 16u);
    EXPECT_EQ(le16(header, 56), 1);          // PCM
    EXPECT_EQ(le16(header, 58), 2);          // channels
    EXPECT_EQ(le32(header, 60), 48000u);
    EXPECT_EQ(le32(header, 64), 192000u);    // bytes per second
    EXPECT_EQ(le16(header, 68), 4);          // block align
    EXPECT_EQ(le16(header, 70), 16);
    EXPECT_EQ(tag(header, 72), "data");
    EXPECT_EQ(le32(header, 76), 1000u);
}

TEST(WavHeader, ExtensibleFor20BitsAndMoreThanTwoChannels) {
    const WavFormat twenty{2, 96000, 20, 3};
    const Bytes header = wavHeader(twenty, 12);
    EXPECT_EQ(le16(header, 56), 0xFFFE);
    EXPECT_EQ(le16(header, 68), 6);          // two 24-bit containers
    EXPECT_EQ(le16(header, 70), 24);
    EXPECT_EQ(le16(header, 74), 20);         // valid bits
    EXPECT_EQ(le32(header, 76), 0x3u);       // front left, front right
    EXPECT_EQ(le32(header, 4), header.size() - 8 + 12);
    EXPECT_EQ(le32(header, header.size() - 4), 12u);

    const Bytes six = wavHeader({6, 48000, 16, 2}, 0);
    EXPECT_EQ(le16(six, 56), 0xFFFE);
    EXPECT_EQ(le16(six, 74), 16);
    EXPECT_EQ(wavHeader({1, 48000, 16, 2}, 0).size(), wavHeaderSize({1, 48000, 16, 2}));
}

TEST(WavHeader, BeyondFourGibibytesIsRf64WithTheSizesInDs64) {
    const WavFormat format{6, 48000, 24, 3};
    const std::uint64_t data = 9'000'000'000ull - 9'000'000'000ull % 18;
    const Bytes header = wavHeader(format, data);
    ASSERT_EQ(header.size(), wavHeaderSize(format));
    EXPECT_EQ(tag(header, 0), "RF64");
    EXPECT_EQ(le32(header, 4), 0xFFFFFFFFu);
    EXPECT_EQ(tag(header, 12), "ds64");
    EXPECT_EQ(le64(header, 20), header.size() - 8 + data);
    EXPECT_EQ(le64(header, 28), data);
    EXPECT_EQ(le64(header, 36), data / 18);  // sample frames
    EXPECT_EQ(le32(header, header.size() - 4), 0xFFFFFFFFu);
}

TEST(LpcmWav, ClosedFileHasTheSizesOfItsWholeGroups) {
    test::TempFolder folder;
    const auto path = folder.file("a.wav");
    {
        LpcmWavFile wav(path.string());
        wav.lpcmFormat(LpcmDetails{24, 48000, 1});
        const Bytes group{0x11, 0x22, 0x33, 0x44, 0xA1, 0xA2};
        wav.write(group.data(), group.size());
        wav.write(group.data(), 3); // half a group, never completed: not written
        wav.close();
        EXPECT_TRUE(wav.isWav());
    }
    const Bytes file = test::readFile(path);
    const std::size_t headerBytes = wavHeaderSize({1, 48000, 24, 3});
    ASSERT_EQ(file.size(), headerBytes + 6);
    EXPECT_EQ(le32(file, headerBytes - 4), 6u);
    EXPECT_EQ(le32(file, 4), file.size() - 8);

}

TEST(LpcmWav, AFileLeftWithoutCloseStillGetsItsSizes) {
    test::TempFolder folder;
    const auto path = folder.file("cut.wav");
    const Bytes samples(4000, 0x5A);
    {
        LpcmWavFile wav(path.string());
        wav.lpcmFormat(LpcmDetails{16, 48000, 2});
        wav.write(samples.data(), samples.size());
        // left as a run that ends on an error leaves it: destroyed, never closed
    }
    const Bytes file = test::readFile(path);
    const std::size_t headerBytes = wavHeaderSize({2, 48000, 16, 2});
    ASSERT_EQ(file.size(), headerBytes + samples.size());
    EXPECT_EQ(le32(file, headerBytes - 4), samples.size());
    EXPECT_EQ(le32(file, 4), file.size() - 8);
}

TEST(LpcmWav, PayloadWithoutAUsableFormatIsKeptAsItCame) {
    test::TempFolder folder;
    const Bytes payload{1, 2, 3, 4, 5};
    for (const bool reserved : {false, true}) {
        const auto path = folder.file(reserved ? "reserved.wav" : "none.wav");
        LpcmWavFile wav(path.string());
        if (reserved) wav.lpcmFormat(LpcmDetails{0, 48000, 2});
        wav.write(payload.data(), payload.size());
        wav.close();
        EXPECT_FALSE(wav.isWav());
        EXPECT_EQ(test::readFile(path), payload);
    }
}

} // namespace
} // namespace korvath
