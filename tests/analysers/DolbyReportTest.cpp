// The Dolby report on chunks of AC-3 and E-AC-3 frames built field by field.

#include "BitWriter.h"
#include "PsBuilder.h"
#include "DolbyReport.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace korvath {
namespace {

using test::BitWriter;
using Bytes = std::vector<std::uint8_t>;
using test::join;
using Lines = std::vector<std::string>;

// An AC-3 sync frame; the defaults are 448 kbit/s at 48 kHz, 3/2, 1792 bytes.
struct Ac3Frame {
    int Fscod = 0;
    int Frmsizecod = 30; // bit-rate index 15: 448 kbit/s
    int Bsid = 8;
    int Bsmod = 2;
    int Acmod = 7;
    std::size_t Size = 1792; // 448000 * 192 / 48000

    Bytes bytes() const {
        BitWriter w;
        w.put(0x0B77, 16).put(0xA5C3, 16); // syncword, crc1
        w.put(Fscod, 2).put(Frmsizecod, 6);
        w.put(Bsid, 5).put(Bsmod, 3);
        w.put(Acmod, 3);
        return w.padTo(Size).bytes();
    }
};

// An E-AC-3 sync frame; the defaults are 640 bytes of 2 blocks at 48 kHz, 3/2 with LFE.
struct Eac3Frame {
    int Strmtyp = 0;
    int Substreamid = 0;
    int Frmsiz = 319; // (640 / 2) - 1
    int Fscod = 0;
    int Numblkscod = 1;
    int Acmod = 7;
    int Lfeon = 1;
    int Bsid = 16;

    Bytes bytes() const {
        BitWriter w;
        w.put(0x0B77, 16);
        w.put(Strmtyp, 2).put(Substreamid, 3).put(Frmsiz, 11);
        w.put(Fscod, 2).put(Numblkscod, 2).put(Acmod, 3).put(Lfeon, 1);
        w.put(Bsid, 5).put(31, 5); // bsid, dialnorm
        return w.padTo(static_cast<std::size_t>(Frmsiz + 1) * 2).bytes();
    }
};

template <typename Frame>
Bytes repeated(const Frame& frame, int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        const Bytes one = frame.bytes();
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

// A frame with a sync word emulated in its audio data.
Bytes withSyncWordAt(Bytes frame, std::size_t at) {
    frame.at(at) = 0x0B;
    frame.at(at + 1) = 0x77;
    return frame;
}

struct Report {
    Lines Logged;
    std::optional<DolbyHeader> Details;
};

Report analyse(const Bytes& chunk, int slot = 0) {
    test::RecordingLog log;
    Report report;
    report.Details = DolbyHeader{}; // left over from an earlier call: must be cleared
    reportDolbyHeader(chunk.data(), chunk.size(), slot, log, report.Details);
    report.Logged = log.Lines;
    return report;
}

const Lines Ac3Report = {
    "   Stream 0 is Dolby Digital",
    "   bitrate = 448000, sampling rate = 48000",
    "   mode = 3/2, bsid = 8, bsmod =2",
};

TEST(DolbyReport, DolbyDigital448kAt48kHz) {
    const Report report = analyse(repeated(Ac3Frame(), 2), 3);
    EXPECT_EQ(report.Logged, (Lines{
                                 "   Stream 3 is Dolby Digital",
                                 "   bitrate = 448000, sampling rate = 48000",
                                 "   mode = 3/2, bsid = 8, bsmod =2",
                             }));
    ASSERT_TRUE(report.Details);
    EXPECT_FALSE(report.Details->Plus);
    EXPECT_EQ(report.Details->FrameSize, 1792);
    EXPECT_EQ(report.Details->BitRate, 448000u);
    EXPECT_EQ(report.Details->SampleRate, 48000);
    EXPECT_EQ(report.Details->Acmod, 7);
    EXPECT_STREQ(report.Details->Mode, "3/2");
    EXPECT_EQ(report.Details->Bsid, 8);
    EXPECT_EQ(report.Details->Bsmod, 2);
}

// The bit rate of E-AC-3 is the frame's bits times the frames per second at 48 kHz:
// (750 / 2 blocks) * 640 bytes * 8 / 4 = 480000.
TEST(DolbyReport, DolbyDigitalPlus640BytesOf2Blocks) {
    const Report report = analyse(repeated(Eac3Frame(), 2), 5);
    EXPECT_EQ(report.Logged, (Lines{
                                 "   Stream 5 is Dolby Digital Plus",
                                 "   frame size = 640, number of blocks per frame = 2",
                                 "   bitrate = 480000, sampling rate = 48000",
                                 "   mode = 3/2, bsid = 16, lfe on =1",
                             }));
    ASSERT_TRUE(report.Details);
    EXPECT_TRUE(report.Details->Plus);
    EXPECT_EQ(report.Details->FrameSize, 640);
    EXPECT_EQ(report.Details->Blocks, 2);
    EXPECT_EQ(report.Details->BitRate, 480000u);
    EXPECT_EQ(report.Details->LfeOn, 1);
    EXPECT_EQ(report.Details->Bsid, 16);
}

// bsid 11 to 16 is Dolby Digital Plus; any other bsid, 17 to 31 included, Dolby Digital.
TEST(DolbyReport, KindFollowsBsid) {
    for (int bsid : {0, 6, 10, 17, 24, 31}) {
        Ac3Frame frame;
        frame.Bsid = bsid;
        Lines expected = Ac3Report;
        expected[2] = "   mode = 3/2, bsid = " + std::to_string(bsid) + ", bsmod =2";
        EXPECT_EQ(analyse(repeated(frame, 2)).Logged, expected) << "bsid " << bsid;
    }
    for (int bsid : {11, 16}) {
        Eac3Frame frame;
        frame.Bsid = bsid;
        frame.Lfeon = 0;
        frame.Acmod = 2;
        frame.Numblkscod = 3;
        const Lines logged = analyse(repeated(frame, 2)).Logged;
        EXPECT_EQ(logged, (Lines{
                              "   Stream 0 is Dolby Digital Plus",
                              "   frame size = 640, number of blocks per frame = 6",
                              "   bitrate = 160000, sampling rate = 48000", // 125 * 640 * 8 / 4
                              "   mode = 2/0, bsid = " + std::to_string(bsid) + ", lfe on =0",
                          }))
            << "bsid " << bsid;
    }
}

// Everything but a confirmed pair of frames: "no sync" for every sync word in the wrong
// place, nothing for a chunk that ends too soon or a header without a frame length, and
// nothing after the report.
TEST(DolbyReport, SyncConfirmation) {
    Ac3Frame ac3;
    Ac3Frame at44k;
    at44k.Fscod = 1;
    at44k.Size = 1950; // 448000 * 192 / 44100 = 1950.47, truncated
    Ac3Frame at44kLong = at44k;
    at44kLong.Size = 1951;
    Ac3Frame fscod3;
    fscod3.Fscod = 3;
    Ac3Frame frmsizecod38;
    frmsizecod38.Frmsizecod = 38;
    Ac3Frame frmsizecod63;
    frmsizecod63.Frmsizecod = 63;
    Eac3Frame eac3Fscod3;
    eac3Fscod3.Fscod = 3;
    const Bytes oneByte = {0x00};
    Bytes shortFrame = ac3.bytes();
    shortFrame.pop_back();
    const Bytes emulated = withSyncWordAt(ac3.bytes(), 700);
    Lines noSyncThenReport = {"no sync"};
    noSyncThenReport.insert(noSyncThenReport.end(), Ac3Report.begin(), Ac3Report.end());
    Lines at44kReport = Ac3Report;
    at44kReport[1] = "   bitrate = 448000, sampling rate = 44100";

    struct Case {
        const char* Name;
        Bytes Chunk;
        Lines Expected;
    };
    const Case cases[] = {
        {"empty chunk", {}, {}},
        {"one frame", ac3.bytes(), {}},
        {"chunk ends inside the second sync word", join({ac3.bytes(), {0x0B}}), {}},
        {"chunk ends right after the second sync word", join({ac3.bytes(), {0x0B, 0x77}}), Ac3Report},
        // The late sync word starts nothing; the next one does, and the one after confirms it.
        {"second frame one byte late", join({ac3.bytes(), oneByte, ac3.bytes()}), {"no sync"}},
        {"one byte late, then two frames", join({ac3.bytes(), oneByte, repeated(ac3, 3)}), noSyncThenReport},
        {"second frame one byte early", join({shortFrame, repeated(ac3, 3)}),
         noSyncThenReport},
        {"sync word emulated in the audio data", join({emulated, ac3.bytes()}), {"no sync"}},
        {"emulated sync word, then two frames", join({emulated, repeated(ac3, 2)}), noSyncThenReport},
        {"44.1 kHz frames of the truncated length", repeated(at44k, 2), at44kReport},
        {"44.1 kHz frames one byte longer", repeated(at44kLong, 4), {"no sync", "no sync"}},
        {"fscod 3", repeated(fscod3, 3), {}},
        {"E-AC-3 fscod 3", repeated(eac3Fscod3, 3), {}},
        {"frmsizecod 38: no bit rate", repeated(frmsizecod38, 3), {}},
        {"frmsizecod 63: no bit rate", repeated(frmsizecod63, 3), {}},
        {"sync words after the report", join({repeated(ac3, 3), oneByte, repeated(ac3, 2), emulated}), Ac3Report},
    };
    for (const Case& c : cases) {
        const Report report = analyse(c.Chunk);
        EXPECT_EQ(report.Logged, c.Expected) << c.Name;
        const bool reported = !c.Expected.empty() && c.Expected.back().starts_with("   mode = ");
        EXPECT_EQ(report.Details.has_value(), reported) << c.Name;
    }
}

} // namespace
} // namespace korvath
