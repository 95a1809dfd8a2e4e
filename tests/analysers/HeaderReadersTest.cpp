// The header readers behind the report's stream properties, on headers built field by field:
// each finds its header behind junk (a false sync word among it), and finds the same when the
// bytes come in two chunks cut at any place.

#include "BitWriter.h"
#include "DolbyHeader.h"
#include "DtsCoreHeader.h"
#include "H264Sps.h"
#include "MlpMajorSync.h"
#include "Mpeg2SequenceHeader.h"
#include "MpegAudioHeader.h"
#include "PropertyScanner.h"
#include "Vc1SequenceHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace korvath {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in korvath
// itself; inside the unnamed namespace below, a failed comparison would not find it. A property
// that was not set prints as "-", which tells it apart from one set to 0.
void PrintTo(const StreamProperties& p, std::ostream* out) {
    const auto show = [out](const char* name, const auto& value) {
        *out << name << "=";
        if (value) *out << *value; else *out << "-";
        *out << " ";
    };
    show("width", p.Width);
    show("height", p.Height);
    *out << "aspect=" << (p.Aspect ? std::to_string(p.Aspect->Num) + ":" + std::to_string(p.Aspect->Den) : "-") << " ";
    *out << "rate=" << (p.FrameRate ? std::to_string(p.FrameRate->Num) + "/" + std::to_string(p.FrameRate->Den) : "-") << " ";
    show("interlaced", p.Interlaced);
    show("channels", p.Channels);
    show("sampleRate", p.SampleRate);
    show("bitRate", p.BitRate);
}

namespace {

using test::BitWriter;
using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// H.264 exp-Golomb codes.
BitWriter& ue(BitWriter& w, std::uint32_t v) {
    // The code is v + 1 in binary behind one zero fewer than it has digits. For v = 4, x is 5
    // (101) and bits ends at 2, giving 00101; for v = 0 no zeros are written and the code is the
    // single bit 1.
    std::uint32_t x = v + 1;
    int bits = 0;
    while ((x >> bits) > 1) ++bits;
    return w.put(0, bits).put(x, bits + 1);
}
// Signed values alternate on the unsigned codes: 3 becomes 5, -3 becomes 6, 0 stays 0. Negative
// values and zero both take the second branch.
BitWriter& se(BitWriter& w, std::int32_t v) { return ue(w, v > 0 ? 2 * static_cast<std::uint32_t>(v) - 1 : 2 * static_cast<std::uint32_t>(-v)); }

// A NAL unit with its start code, emulation prevention bytes put in.
Bytes nalUnit(std::uint8_t header, const Bytes& rbsp) {
    Bytes out{0, 0, 0, 1, header};
    // Counts the zero bytes just written from the payload, as a decoder would see them.
    int zeros = 0;
    for (std::uint8_t b : rbsp) {
        // After two zeros a byte of 0 to 3 could be read as a start code or as an escape, so a 3
        // goes in front: 00 00 03 leaves as 00 00 03 03. The count restarts there, and the byte
        // itself is then counted as usual, so a long run of zeros is broken up again after every
        // second one.
        if (zeros >= 2 && b <= 3) {
            out.push_back(3);
            zeros = 0;
        }
        out.push_back(b);
        zeros = b == 0 ? zeros + 1 : 0;
    }
    return out;
}

// High profile, 1920x1088 cropped to 1080, scaling lists, square samples, 24000/1001: the
// tick of 1001 (00 00 03 E9) needs an emulation prevention byte.
Bytes highProfileSps() {
    BitWriter w;
    // Profile 100 is what makes the chroma format, bit depth and scaling matrix fields below part
    // of the header; the two other profiles in this file go straight from the id to
    // log2_max_frame_num_minus4.
    w.put(100, 8).put(0, 8).put(40, 8);
    ue(w, 0);               // sps id
    ue(w, 1);               // 4:2:0
    ue(w, 0); ue(w, 0);     // bit depths
    w.put(0, 1);            // qpprime
    w.put(1, 1);            // scaling matrices present
    w.put(1, 1);            // list 0: 16 entries
    se(w, 8);
    // The first delta above and these 15 make up the 16 entries. The scale runs 16, 19, 16, 19 and
    // so on, never reaching 0, which would end the list early.
    for (int i = 1; i < 16; ++i) se(w, i % 2 ? 3 : -3);
    for (int i = 1; i < 6; ++i) w.put(0, 1);
    w.put(1, 1);            // list 6: 64 entries, ended early by a next scale of 0
    // Scales start from 8, so a delta of -8 makes the next one 0 and no more deltas follow for
    // this list. A reader that still expected 64 of them would lose its place in all later fields.
    se(w, -8);
    w.put(0, 1);            // list 7
    ue(w, 0);               // log2_max_frame_num_minus4
    ue(w, 0);               // poc type 0
    ue(w, 2);
    ue(w, 4);               // max refs
    w.put(0, 1);
    ue(w, 119); ue(w, 67);  // 120 x 68 macroblocks
    w.put(1, 1).put(1, 1);  // frame_mbs_only, direct_8x8
    // With 4:2:0 frames one vertical crop unit is two lines, so the offset of 4 removes 8: 1088 -
    // 8 = 1080.
    w.put(1, 1); ue(w, 0); ue(w, 0); ue(w, 0); ue(w, 4); // crop 8 lines at the bottom
    w.put(1, 1);            // VUI
    w.put(1, 1).put(1, 8);  // SAR 1:1
    w.put(0, 1).put(0, 1).put(0, 1);
    // The time scale counts fields, two to a frame: 48000 / (2 * 1001) is the expected 24000/1001.
    w.put(1, 1).put(1001, 32).put(48000, 32).put(1, 1);
    w.put(0, 1).put(0, 1).put(0, 1).put(0, 1).put(1, 1); // no HRD, no restriction, stop bit
    // padTo(0) adds no bytes of its own; it only fills the last byte with zero bits. The unit of
    // type 8 appended here marks where the parameter set ends.
    return nalUnit(0x67, w.padTo(0).bytes()) + Bytes{0, 0, 0, 1, 0x68, 0xEE, 0x3C, 0x80};
}

// Main profile, 720x576 in fields (36 map units of 16 lines each field pair), SAR 12:11, 25 fps.
Bytes interlacedSps() {
    BitWriter w;
    w.put(77, 8).put(0, 8).put(30, 8);
    ue(w, 0);
    ue(w, 0);               // log2_max_frame_num_minus4
    ue(w, 1);               // poc type 1
    // Picture order count type 1 brings a list whose length is coded: the 2 announces the two
    // signed offsets after it, so the number and the offsets must be changed together.
    w.put(0, 1); se(w, -2); se(w, 1); ue(w, 2); se(w, 3); se(w, -3);
    ue(w, 3);
    w.put(0, 1);
    // 45 macroblocks give 720 samples. The 18 map units count twice because the frame_mbs_only bit
    // below is 0: 18 * 2 * 16 = 576 lines.
    ue(w, 44); ue(w, 17);
    w.put(0, 1).put(1, 1).put(1, 1); // fields, MBAFF, direct_8x8
    w.put(0, 1);            // no cropping
    w.put(1, 1);
    // The display aspect combines this with the picture size: 720 * 12 to 576 * 11 reduces to the
    // 15:11 expected in readerCases.
    w.put(1, 1).put(2, 8);  // SAR 12:11
    w.put(1, 1).put(0, 1);  // overscan
    w.put(1, 1).put(5, 3).put(0, 1).put(1, 1).put(1, 8).put(1, 8).put(1, 8); // video signal, colours
    w.put(1, 1); ue(w, 0); ue(w, 0); // chroma location
    w.put(1, 1).put(1, 32).put(50, 32).put(1, 1);
    w.put(1, 1);
    // Another unit comes first, so the reader has to step over it. The header 0x27 differs from
    // the 0x67 used elsewhere in its reference bits but has the same unit type, 7.
    return Bytes{0, 0, 0, 1, 0x09, 0x10} + nalUnit(0x27, w.padTo(0).bytes()) + Bytes{0, 0, 1, 0x28, 0xCE};
}

// Baseline, 1280x720, no VUI.
Bytes baselineSps() {
    BitWriter w;
    w.put(66, 8).put(0xC0, 8).put(31, 8);
    // Picture order count type 2 has no fields of its own, so the reference count follows it
    // directly.
    ue(w, 0); ue(w, 0); ue(w, 2); ue(w, 1); w.put(0, 1);
    ue(w, 79); ue(w, 44);
    w.put(1, 1).put(1, 1).put(0, 1).put(0, 1).put(1, 1);
    return nalUnit(0x67, w.padTo(0).bytes()) + Bytes{0, 0, 1, 0x68};
}

// The cases fill this by position, so the order of the members matters: the fifth value is the
// matrix flag, then come the extension, the progressive flag and the two rate factors.
struct Mpeg2Sequence {
    int Width, Height, Aspect, RateCode;
    bool IntraMatrix = false;
    bool Extension = true;
    bool Progressive = true;
    int RateN = 0, RateD = 0;

    Bytes bytes() const {
        BitWriter w;
        w.put(0x1B3, 32).put(Width, 12).put(Height, 12).put(Aspect, 4).put(RateCode, 4);
        w.put(20000, 18).put(1, 1).put(112, 10).put(0, 1);
        w.put(IntraMatrix, 1);
        // The matrix starts one bit before a byte boundary and pushes the extension 64 bytes
        // further on, so its place cannot be assumed.
        for (int i = 0; IntraMatrix && i < 64; ++i) w.put(8 + i, 8);
        w.put(0, 1);
        if (Extension) {
            w.put(0x1B5, 32).put(1, 4).put(0x48, 8).put(Progressive, 1).put(1, 2).put(0, 2).put(0, 2);
            // The two rate fields scale the rate of RateCode by (RateN + 1) / (RateD + 1). Code 1
            // with RateN 1 and RateD 0 is 24000/1001 doubled, or 48000/1001.
            w.put(0, 12).put(1, 1).put(0, 8).put(0, 1).put(RateN, 2).put(RateD, 5);
        }
        w.put(0x1B8, 32).put(0, 32); // a GOP header follows
        return w.padTo(0).bytes();
    }
};

struct Vc1Sequence {
    int CodedWidth = 1920, CodedHeight = 1080;
    bool Interlace = false;
    int DisplayWidth = 1920, DisplayHeight = 1080;
    int Aspect = -1;          // -1: no ASPECT_RATIO_FLAG
    bool ExplicitRate = false;
    int RateNr = 1, RateDr = 2, RateExp = 0;

    Bytes bytes() const {
        BitWriter w;
        w.put(0x10F, 32).put(3, 2).put(3, 3).put(1, 2).put(7, 3).put(31, 5).put(0, 1);
        // Coded sizes are stored halved and less one, 1920 as 959, so only even sizes survive the
        // trip.
        w.put(CodedWidth / 2 - 1, 12).put(CodedHeight / 2 - 1, 12);
        w.put(1, 1).put(Interlace, 1).put(0, 1).put(0, 1).put(1, 1).put(0, 1);
        // The display size may differ from the coded one. With 1440 coded, 1920x1080 displayed and
        // no aspect code, the expected width stays 1440 while the aspect of 16:9 comes from here.
        w.put(1, 1).put(DisplayWidth - 1, 14).put(DisplayHeight - 1, 14);
        w.put(Aspect >= 0, 1);
        if (Aspect >= 0) w.put(Aspect, 4);
        w.put(1, 1).put(ExplicitRate, 1);
        // An explicit rate is in steps of 1/32 frame per second, less one: (767 + 1) / 32 = 24.
        // Otherwise two table codes are used, and the defaults 1 and 2 stand for 24000/1001.
        if (ExplicitRate) w.put(RateExp, 16); else w.put(RateNr, 8).put(RateDr, 4);
        w.put(0, 1).put(0, 1); // colour format, HRD
        // put() does not align, so this start code begins on a byte boundary only if the fields
        // before it fill whole bytes. In both cases used here they come to 128 bits; another mix
        // of options may not.
        w.put(0x10E, 32);      // an entry point follows
        return w.padTo(0).bytes();
    }
};

Bytes ac3Frame(int fscod, int frmsizecod, int acmod, int lfe, std::size_t size) {
    BitWriter w;
    w.put(0x0B77, 16).put(0x1234, 16).put(fscod, 2).put(frmsizecod, 6).put(8, 5).put(0, 3).put(acmod, 3);
    // The mix level fields exist only for some channel modes, and they move the LFE bit: mode 7
    // has two of them, 4 bits in all, and mode 2 has one of 2 bits.
    if ((acmod & 1) && acmod != 1) w.put(0, 2);
    if (acmod & 4) w.put(0, 2);
    if (acmod == 2) w.put(0, 2);
    w.put(lfe, 1);
    return w.padTo(size).bytes();
}

Bytes eac3Frame(int frmsiz, int numblkscod, int acmod, int lfe) {
    BitWriter w;
    w.put(0x0B77, 16).put(0, 2).put(0, 3).put(frmsiz, 11).put(0, 2).put(numblkscod, 2).put(acmod, 3).put(lfe, 1).put(16, 5);
    // frmsiz is the frame length in 16-bit words less one, so 319 gives 640 bytes.
    return w.padTo((static_cast<std::size_t>(frmsiz) + 1) * 2).bytes();
}

Bytes dtsFrame() {
    BitWriter w;
    // The last field is the frame length less one: 2012 here and 2013 bytes in padTo below have to
    // agree for the second frame to start where the first says it does.
    w.put(0x7FFE8001, 32).put(1, 1).put(31, 5).put(0, 1).put(15, 7).put(2012, 14);
    w.put(9, 6).put(13, 4).put(24, 5);       // 3/2, 48 kHz, 1536 kbit/s
    w.put(0, 1).put(0, 1).put(0, 1).put(0, 1).put(0, 1).put(0, 3).put(0, 1).put(1, 1).put(1, 2); // LFE
    return w.padTo(2013).bytes();
}

Bytes trueHdAccessUnit(std::uint32_t eightChannel, bool variable, int peak) {
    BitWriter w;
    w.put(0x1234, 16).put(0x5678, 16).put(0xF8726FBA, 32);
    // Six channels come from the 5-bit mask 0x0F, two of whose bits stand for pairs. The 13-bit
    // mask takes over when it is not zero: 0x4F adds one more pair for eight.
    w.put(0, 4).put(0, 4).put(0, 2).put(0, 2).put(0x0F, 5).put(0, 2).put(eightChannel, 13);
    // The peak rate is in sixteenths of a bit per sample: 1000 * 48000 / 16 = 3000000. With the
    // variable flag set, the case expects no bit rate at all.
    w.put(0xB752, 16).put(0, 16).put(0, 16).put(variable, 1).put(peak, 15).put(2, 4);
    return w.padTo(40).bytes();
}

Bytes mlpAccessUnit() {
    BitWriter w;
    w.put(0x1234, 16).put(0x5678, 16).put(0xF8726FBB, 32);
    w.put(0, 4).put(0, 4).put(8, 4).put(15, 4).put(0, 11).put(1, 5); // 44.1 kHz, 2 channels
    w.put(0xB752, 16).put(0, 16).put(0, 16).put(0, 1).put(1000, 15).put(1, 4);
    return w.padTo(40).bytes();
}

// The audio properties stay unset, so comparing with the result also shows that a video reader
// filled in nothing else; audio() does the same the other way round.
StreamProperties video(int width, int height, std::optional<Ratio> aspect, std::optional<Ratio> rate, bool interlaced) {
    StreamProperties p;
    p.Width = width;
    p.Height = height;
    p.Aspect = aspect;
    p.FrameRate = rate;
    p.Interlaced = interlaced;
    return p;
}

StreamProperties audio(int channels, int sampleRate, std::optional<std::uint32_t> bitRate) {
    StreamProperties p;
    p.Channels = channels;
    p.SampleRate = sampleRate;
    p.BitRate = bitRate;
    return p;
}

// An MPEG audio frame: its four header bytes (sync, version, layer and no CRC; rate, sample rate
// and padding; channel mode), then silence up to the length those fields give it.
Bytes mpegAudioFrame(std::uint8_t versionLayer, std::uint8_t rates, std::uint8_t mode, std::size_t length) {
    Bytes frame(length, 0x00);
    // The sync is eleven bits long, so its last three are the top bits of versionLayer. The length
    // must be at least 4 for these writes.
    frame[0] = 0xFF;
    frame[1] = versionLayer;
    frame[2] = rates;
    frame[3] = mode;
    return frame;
}

struct ReaderCase {
    const char* Name;
    HeaderReader Reader;
    Bytes Data;
    StreamProperties Expected;
};

// Without this, GoogleTest would print a failing parameter as raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.Name; }

// Junk before a header, with a false AC-3 sync word and a false start code in it.
const Bytes Junk{0x0B, 0x77, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x42, 0xFF};

std::vector<ReaderCase> readerCases() {
    const Bytes ac3 = ac3Frame(0, 30, 7, 1, 1792);
    const Bytes ac3At44 = ac3Frame(1, 1, 2, 0, 140);
    const Bytes eac3 = eac3Frame(319, 1, 7, 1);
    const Bytes dts = dtsFrame();
    const Bytes mp2 = mpegAudioFrame(0xFD, 0xA4, 0x00, 576);    // MPEG-1 layer II, 192 kbit/s, 48 kHz, stereo
    const Bytes mp3 = mpegAudioFrame(0xF3, 0x84, 0xC0, 192);    // MPEG-2 layer III, 64 kbit/s, 24 kHz, mono
    const Bytes mp1 = mpegAudioFrame(0xFF, 0x12, 0x40, 36);     // MPEG-1 layer I, 32 kbit/s, 44.1 kHz, padded
    return {
        {"Mpeg2Interlaced", readMpeg2SequenceHeader, Mpeg2Sequence{1920, 1080, 3, 4, false, true, false}.bytes(),
         video(1920, 1080, Ratio{16, 9}, Ratio{30000, 1001}, true)},
        {"Mpeg2WithMatrix", readMpeg2SequenceHeader, Mpeg2Sequence{720, 576, 2, 3, true}.bytes(),
         video(720, 576, Ratio{4, 3}, Ratio{25, 1}, false)},
        {"Mpeg2RateExtension", readMpeg2SequenceHeader, Mpeg2Sequence{1280, 720, 3, 1, false, true, true, 1, 0}.bytes(),
         video(1280, 720, Ratio{16, 9}, Ratio{48000, 1001}, false)},
        {"Mpeg1SquareSamples", readMpeg2SequenceHeader, Mpeg2Sequence{352, 288, 1, 3, false, false}.bytes(),
         video(352, 288, Ratio{11, 9}, Ratio{25, 1}, false)},
        {"H264High", readH264Sps, highProfileSps(), video(1920, 1080, Ratio{16, 9}, Ratio{24000, 1001}, false)},
        {"H264Fields", readH264Sps, interlacedSps(), video(720, 576, Ratio{15, 11}, Ratio{25, 1}, true)},
        {"H264NoVui", readH264Sps, baselineSps(), video(1280, 720, std::nullopt, std::nullopt, false)},
        {"Vc1", readVc1SequenceHeader, Vc1Sequence{.Aspect = 1}.bytes(),
         video(1920, 1080, Ratio{16, 9}, Ratio{24000, 1001}, false)},
        {"Vc1DisplayAspect", readVc1SequenceHeader,
         Vc1Sequence{.CodedWidth = 1440, .Interlace = true, .ExplicitRate = true, .RateExp = 767}.bytes(),
         video(1440, 1080, Ratio{16, 9}, Ratio{24, 1}, true)},
        {"Ac3", readDolbyHeader, ac3 + ac3, audio(6, 48000, 448000)},
        {"Ac3At44100", readDolbyHeader, ac3At44 + ac3At44, audio(2, 44100, 32000)},
        {"Eac3", readDolbyHeader, eac3 + eac3, audio(6, 48000, 480000)},
        {"DtsCore", readDtsCoreHeader, dts + dts, audio(6, 48000, 1536000)},
        {"TrueHd", readMlpMajorSync, trueHdAccessUnit(0x4F, true, 900), audio(8, 48000, std::nullopt)},
        {"TrueHdSixChannels", readMlpMajorSync, trueHdAccessUnit(0, false, 1000), audio(6, 48000, 3000000)},
        {"Mlp", readMlpMajorSync, mlpAccessUnit(), audio(2, 44100, 2756250)},
        {"MpegAudioLayer2", readMpegAudioHeader, mp2 + mp2, audio(2, 48000, 192000)},
        {"MpegAudioLayer3Mpeg2", readMpegAudioHeader, mp3 + mp3, audio(1, 24000, 64000)},
        {"MpegAudioLayer1", readMpegAudioHeader, mp1 + mp1, audio(2, 44100, 32000)},
    };
}

// From here on the plain name HeaderReader means this fixture, while the member of ReaderCase
// above uses the reader type of that name. The fixture therefore has to come after that struct.
class HeaderReader : public testing::TestWithParam<ReaderCase> {};

TEST_P(HeaderReader, FindsTheHeaderBehindJunk) {
    const ReaderCase& c = GetParam();
    const Bytes data = Junk + c.Data;
    StreamProperties found;
    EXPECT_EQ(c.Reader(data.data(), data.size(), found).Result, HeaderSearch::Outcome::Found);
    EXPECT_EQ(found, c.Expected);
}

TEST_P(HeaderReader, FindsTheSameWhenTheBytesComeInTwoChunks) {
    const ReaderCase& c = GetParam();
    const Bytes data = Junk + c.Data;
    // Both chunks hold at least one byte at every cut. Where the header is complete in the first
    // chunk, the second feed must leave the result as it is.
    for (std::size_t cut = 1; cut < data.size(); ++cut) {
        PropertyScanner scanner(c.Reader);
        StreamProperties found;
        scanner.feed(data.data(), cut, found);
        scanner.feed(data.data() + cut, data.size() - cut, found);
        ASSERT_TRUE(scanner.done()) << "cut at " << cut;
        ASSERT_EQ(found, c.Expected) << "cut at " << cut;
    }
}

TEST_P(HeaderReader, AHeaderCutShortIsNotTaken) {
    const ReaderCase& c = GetParam();
    // Twelve bytes are a whole MPEG-2 sequence header without a matrix, yet even that must not
    // count as found, since an extension could still change the result. Either of the other
    // outcomes will do, but no property may be set.
    for (const std::size_t keep : {6, 12}) {
        StreamProperties found;
        const HeaderSearch search = c.Reader(c.Data.data(), keep, found);
        EXPECT_NE(search.Result, HeaderSearch::Outcome::Found) << keep << " bytes";
        EXPECT_EQ(found, StreamProperties{});
    }
}

// Each case name becomes part of a test name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Headers, HeaderReader, testing::ValuesIn(readerCases()),
                         [](const testing::TestParamInfo<ReaderCase>& info) { return info.param.Name; });

TEST(PropertyScanner, GivesUpAfterItsLimitAndKeepsLittle) {
    PropertyScanner scanner(readDolbyHeader);
    const Bytes noise(1 << 20, 0x5A);
    StreamProperties found;
    // The scanner must still be searching before each chunk and have stopped once the total
    // reaches the limit. The noise holds no 0x0B, so no sync word can end the search sooner.
    for (std::uint64_t fed = 0; fed < PropertyScanner::SearchLimit; fed += noise.size()) {
        EXPECT_FALSE(scanner.done());
        scanner.feed(noise.data(), noise.size(), found);
    }
    EXPECT_TRUE(scanner.done());
    EXPECT_EQ(found, StreamProperties{});
}

} // namespace
} // namespace korvath
