// The VC-1 sequence report, line for line, on chunks built field by field.

#include "BitWriter.h"
#include "PsBuilder.h"
#include "TestHost.h"
#include "Vc1Report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace korvath {
namespace {

using test::BitWriter;
using Bytes = std::vector<std::uint8_t>;
using test::join;
using Lines = std::vector<std::string>;

constexpr std::uint64_t ChunkPts = 0x12345678;

// An Advanced Profile sequence header at the places the analyser reads. Its defaults are a
// 1920x1080 film at 24000/1001 with square samples.
struct SequenceHeader {
    int Profile = 3;
    int Level = 3;
    int ColourDiffFormat = 1;
    int MaxCodedWidth = 959;  // (1920 - 2) / 2
    int MaxCodedHeight = 539; // (1080 - 2) / 2
    bool Pulldown = true;
    bool Interlace = false;
    bool DisplayExt = true;
    int DispHorizSize = 1919;
    int DispVertSize = 1079;
    bool AspectRatioFlag = true;
    int AspectRatio = 1;
    bool FrameRateFlag = true;
    bool FrameRateInd = false;
    int FrameRateNr = 1;
    int FrameRateDr = 2;
    int FrameRateExp = 0;

    // The frame-rate fields follow ASPECT_RATIO directly, also for ASPECT_RATIO 15 (whose
    // explicit aspect size the analyser does not skip).
    Bytes bytes() const {
        BitWriter w;
        w.put(0x0000010F, 32); // sequence header start code
        w.put(Profile, 2).put(Level, 3).put(ColourDiffFormat, 2);
        w.put(0, 3).put(0, 5).put(0, 1); // FRMRTQ_POSTPROC, BITRTQ_POSTPROC, POSTPROCFLAG
        w.put(MaxCodedWidth, 12).put(MaxCodedHeight, 12);
        w.put(Pulldown, 1).put(Interlace, 1);
        w.put(0, 1).put(0, 1).put(1, 1).put(0, 1); // TFCNTRFLAG, FINTERPFLAG, reserved, PSF
        w.put(DisplayExt, 1);
        if (DisplayExt) {
            w.put(DispHorizSize, 14).put(DispVertSize, 14);
            w.put(AspectRatioFlag, 1);
            if (AspectRatioFlag) {
                w.put(AspectRatio, 4);
                w.put(FrameRateFlag, 1);
                if (FrameRateFlag) {
                    w.put(FrameRateInd, 1);
                    if (FrameRateInd) w.put(FrameRateExp, 16);
                    else w.put(FrameRateNr, 8).put(FrameRateDr, 4);
                }
            }
        }
        w.put(0, 1).put(0, 1); // COLOR_FORMAT_FLAG, HRD_PARAM_FLAG
        return w.padTo(4 + 16).bytes();
    }
};

// A frame start code and the first bytes of the picture behind it.
Bytes frame() { return {0x00, 0x00, 0x01, 0x0D, 0xC4, 0x5A, 0x3C, 0x96, 0xE1}; }

Bytes frames(int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        const Bytes one = frame();
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

struct Report {
    Lines Logged;
    Vc1Details Details;
};

Report analyse(const Bytes& chunk, std::uint64_t pts = ChunkPts, const Formatter& format = Formatter()) {
    test::RecordingLog log;
    Report report;
    report.Details.Profile = 99; // left over from an earlier call: must be cleared
    reportVc1Sequence(chunk.data(), chunk.size(), pts, log, format, report.Details);
    report.Logged = log.Lines;
    return report;
}

const Lines FullReport = {
    "   Sequence Header found",
    "   0 frames before first I-frame",
    "   Advanced Profile",
    "   Level = 3",
    "   Chroma Format = 4:2:0",
    "   Size = 1920x1080",
    "   Pulldown = 1",
    "   Interlace = 0",
    "   Display Horizontal size = 1920",
    "   Display Vertical size = 1080",
    "   Aspect ratio = 1:1 (square samples)",
    "   Frame Rate = 23.976023976024 (24000/1001)",
    "   First Video PTS = 0000000012345678",
};
constexpr std::size_t AspectLine = 10, RateLine = 11;

TEST(Vc1Report, FullReportFor1080At24000Over1001) {
    const Report report = analyse(join({SequenceHeader().bytes(), frames(2)}));
    EXPECT_EQ(report.Logged, FullReport);

    const Vc1Details& d = report.Details;
    EXPECT_EQ(d.FramesBeforeHeader, 0);
    EXPECT_EQ(d.Profile, 3);
    EXPECT_EQ(d.Level, 3);
    EXPECT_EQ(d.ColourDiffFormat, 1);
    EXPECT_EQ(d.CodedWidth, 1920);
    EXPECT_EQ(d.CodedHeight, 1080);
    EXPECT_EQ(d.Pulldown, true);
    EXPECT_EQ(d.Interlace, false);
    EXPECT_EQ(d.DisplayWidth, 1920);
    EXPECT_EQ(d.DisplayHeight, 1080);
    EXPECT_EQ(d.AspectRatio, 1);
    EXPECT_EQ(d.FrameRateExplicit, false);
    EXPECT_EQ(d.FrameRateNr, 1);
    EXPECT_EQ(d.FrameRateDr, 2);
    EXPECT_EQ(d.FrameRateNumerator, 24000);
    EXPECT_EQ(d.FrameRateDenominator, 1001);
    EXPECT_EQ(d.FrameRate, 24000.0 / 1001.0);
    EXPECT_EQ(d.FirstVideoPts, ChunkPts);
}

// Frames before the first sequence header are counted for its line; the first-PTS line
// needs two frame start codes after it, and shows the chunk's time stamp in 16 digits.
TEST(Vc1Report, FramesBeforeHeaderAndFirstPts) {
    struct Case {
        int Before;
        int After;
        std::uint64_t Pts;
        const char* FramesLine;
        const char* PtsLine; // nullptr: none
    };
    const Case cases[] = {
        {0, 2, ChunkPts, "   0 frames before first I-frame", "   First Video PTS = 0000000012345678"},
        {2, 2, 0xFEDCBA98, "   2 frames before first I-frame", "   First Video PTS = 00000000FEDCBA98"},
        {2, 1, ChunkPts, "   2 frames before first I-frame", nullptr},
        {0, 0, ChunkPts, "   0 frames before first I-frame", nullptr},
        {0, 5, 0, "   0 frames before first I-frame", "   First Video PTS = 0000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Before << " frames before, " << c.After << " after");
        const Report report = analyse(join({frames(c.Before), SequenceHeader().bytes(), frames(c.After)}), c.Pts);
        ASSERT_GE(report.Logged.size(), 2u);
        EXPECT_EQ(report.Logged[1], c.FramesLine);
        EXPECT_EQ(report.Details.FramesBeforeHeader, c.Before);
        const int ptsLines = static_cast<int>(std::count_if(report.Logged.begin(), report.Logged.end(),
            [](const std::string& line) { return line.starts_with("   First Video PTS"); }));
        if (c.PtsLine) {
            EXPECT_EQ(report.Logged.back(), c.PtsLine);
            EXPECT_EQ(ptsLines, 1);
            EXPECT_EQ(report.Details.FirstVideoPts, c.Pts);
        } else {
            EXPECT_EQ(ptsLines, 0);
            EXPECT_FALSE(report.Details.FirstVideoPts);
        }
    }
}

// Header fields whose value changes one line of the full report.
TEST(Vc1Report, FieldTexts) {
    struct Case {
        const char* Name;
        std::function<void(SequenceHeader&)> Set;
        std::size_t Line;
        const char* Expected;
    };
    const Case cases[] = {
        {"profile 0", [](SequenceHeader& h) { h.Profile = 0; }, 2, "   Reserved Profile"},
        {"profile 1", [](SequenceHeader& h) { h.Profile = 1; }, 2, "   Reserved Profile"},
        {"profile 2", [](SequenceHeader& h) { h.Profile = 2; }, 2, "   Reserved Profile"},
        {"level 0", [](SequenceHeader& h) { h.Level = 0; }, 3, "   Level = 0"},
        {"level 4", [](SequenceHeader& h) { h.Level = 4; }, 3, "   Level = 4"},
        {"level 5", [](SequenceHeader& h) { h.Level = 5; }, 3, "   Level = Reserved"},
        {"level 7", [](SequenceHeader& h) { h.Level = 7; }, 3, "   Level = Reserved"},
        {"chroma 0", [](SequenceHeader& h) { h.ColourDiffFormat = 0; }, 4, "   Chroma Format = Reserved"},
        {"chroma 2", [](SequenceHeader& h) { h.ColourDiffFormat = 2; }, 4, "   Chroma Format = Reserved"},
        {"chroma 3", [](SequenceHeader& h) { h.ColourDiffFormat = 3; }, 4, "   Chroma Format = Reserved"},
        {"largest coded size", [](SequenceHeader& h) { h.MaxCodedWidth = h.MaxCodedHeight = 4095; }, 5,
         "   Size = 8192x8192"},
        {"720x576", [](SequenceHeader& h) { h.MaxCodedWidth = 359; h.MaxCodedHeight = 287; }, 5,
         "   Size = 720x576"},
        {"no pulldown", [](SequenceHeader& h) { h.Pulldown = false; }, 6, "   Pulldown = 0"},
        {"interlaced", [](SequenceHeader& h) { h.Interlace = true; }, 7, "   Interlace = 1"},
        {"largest display width", [](SequenceHeader& h) { h.DispHorizSize = 16383; }, 8,
         "   Display Horizontal size = 16384"},
        {"largest display height", [](SequenceHeader& h) { h.DispVertSize = 16383; }, 9,
         "   Display Vertical size = 16384"},
        {"aspect 0", [](SequenceHeader& h) { h.AspectRatio = 0; }, AspectLine, "   Aspect ratio = unspecified"},
        {"aspect 10", [](SequenceHeader& h) { h.AspectRatio = 10; }, AspectLine,
         "   Aspect ratio = 18:11 (48$576 4:3)"},
        {"aspect 13", [](SequenceHeader& h) { h.AspectRatio = 13; }, AspectLine,
         "   Aspect ratio = 160:99 (528x480 16:9)"},
        {"aspect 14", [](SequenceHeader& h) { h.AspectRatio = 14; }, AspectLine, "   Aspect ratio = Reserved"},
        // The frame-rate flag is still read at bit 7 of byte 10, so the rate line follows.
        {"aspect 15", [](SequenceHeader& h) { h.AspectRatio = 15; }, AspectLine, "   Aspect ratio = "},
    };
    for (const Case& c : cases) {
        SequenceHeader header;
        c.Set(header);
        Lines expected = FullReport;
        expected[c.Line] = c.Expected;
        EXPECT_EQ(analyse(join({header.bytes(), frames(2)})).Logged, expected) << c.Name;
    }
}

// The lines from the frame-rate step on, and what the details keep of it.
TEST(Vc1Report, FrameRates) {
    struct Case {
        bool Explicit;
        int Nr, Dr, Exp;
        Lines Expected;
        int Numerator, Denominator; // -1: not set
        double Rate;                // -1: not set
    };
    const char* forbidden = "   Forbidden Frame Rate!";
    const char* reserved = "   Reserved Frame Rate!";
    const Case cases[] = {
        {false, 1, 2, 0, {"   Frame Rate = 23.976023976024 (24000/1001)"}, 24000, 1001, 24000.0 / 1001},
        {false, 1, 1, 0, {"   Frame Rate = 24 (24000/1000)"}, 24000, 1000, 24},
        {false, 5, 2, 0, {"   Frame Rate = 59.9400599400599 (60000/1001)"}, 60000, 1001, 60000.0 / 1001},
        {false, 7, 1, 0, {"   Frame Rate = 72 (72000/1000)"}, 72000, 1000, 72},
        {false, 0, 1, 0, {forbidden, "   Frame Rate = 0 (0/1000)"}, 0, 1000, 0},
        {false, 8, 1, 0, {reserved, "   Frame Rate = 0 (0/1000)"}, 0, 1000, 0},
        {false, 255, 2, 0, {reserved, "   Frame Rate = 0 (0/1001)"}, 0, 1001, 0},
        {false, 2, 0, 0, {forbidden}, 25000, 0, -1},
        {false, 2, 3, 0, {reserved}, 25000, 0, -1},
        {false, 2, 15, 0, {reserved}, 25000, 0, -1},
        {false, 0, 0, 0, {forbidden, forbidden}, 0, 0, -1},
        {false, 9, 7, 0, {reserved, reserved}, 0, 0, -1},
        {false, 0, 4, 0, {forbidden, reserved}, 0, 0, -1},
        {true, 0, 0, 767, {"   Frame Rate =24"}, -1, -1, 24},
        {true, 0, 0, 0, {"   Frame Rate =0.03125"}, -1, -1, 0.03125},
        {true, 0, 0, 65535, {"   Frame Rate =2048"}, -1, -1, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.Explicit ? "explicit " : "") << "NR " << c.Nr << " DR " << c.Dr
                                        << " EXP " << c.Exp);
        SequenceHeader header;
        header.FrameRateInd = c.Explicit;
        header.FrameRateNr = c.Nr;
        header.FrameRateDr = c.Dr;
        header.FrameRateExp = c.Exp;
        const Report report = analyse(header.bytes());
        const Lines tail(report.Logged.begin() + RateLine, report.Logged.end());
        EXPECT_EQ(tail, c.Expected);

        const Vc1Details& d = report.Details;
        EXPECT_EQ(d.FrameRateExplicit, c.Explicit);
        if (c.Explicit) {
            EXPECT_EQ(d.FrameRateExp, c.Exp);
        } else {
            EXPECT_EQ(d.FrameRateNr, c.Nr);
            EXPECT_EQ(d.FrameRateDr, c.Dr);
        }
        if (c.Numerator >= 0) EXPECT_EQ(d.FrameRateNumerator, c.Numerator);
        else EXPECT_FALSE(d.FrameRateNumerator);
        if (c.Denominator >= 0) EXPECT_EQ(d.FrameRateDenominator, c.Denominator);
        else EXPECT_FALSE(d.FrameRateDenominator);
        if (c.Rate >= 0) EXPECT_EQ(d.FrameRate, c.Rate);
        else EXPECT_FALSE(d.FrameRate);
    }
}

TEST(Vc1Report, RateUsesTheLocaleDecimalSeparator) {
    const Report report = analyse(SequenceHeader().bytes(), ChunkPts, Formatter("h:mm:ss", ","));
    EXPECT_EQ(report.Logged.at(RateLine), "   Frame Rate = 23,976023976024 (24000/1001)");
}

// Once the frame rate has been reported (also when it had no denominator), a later sequence
// header in the same chunk logs nothing and changes nothing.
TEST(Vc1Report, SecondHeaderAfterTheRateLogsNothing) {
    SequenceHeader forbiddenDr;
    forbiddenDr.FrameRateDr = 0;
    SequenceHeader second;
    second.Level = 2;
    second.MaxCodedWidth = 359;
    for (const SequenceHeader& first : {SequenceHeader(), forbiddenDr}) {
        const Report once = analyse(join({first.bytes(), frames(1)}));
        const Report twice = analyse(join({first.bytes(), frames(1), second.bytes(), frames(3)}));
        const Report withPts = analyse(join({first.bytes(), frames(2)}));
        Lines expected = once.Logged;
        expected.push_back(withPts.Logged.back()); // the second frame after the first header
        EXPECT_EQ(twice.Logged, expected);
        EXPECT_EQ(twice.Details.Level, 3);
        EXPECT_EQ(twice.Details.CodedWidth, 1920);
    }
}

// Without a frame-rate step the report stays open: a later sequence header is reported
// again from "Sequence Header found" on, but the frames-before line is never repeated.
TEST(Vc1Report, HeaderWithoutFrameRateLeavesTheReportOpen) {
    struct Case {
        const char* Name;
        std::function<void(SequenceHeader&)> Set;
        std::size_t LinesPerHeader; // lines of the first header, frames-before line included
    };
    const Case cases[] = {
        {"no display extension", [](SequenceHeader& h) { h.DisplayExt = false; }, 8},
        {"no aspect ratio", [](SequenceHeader& h) { h.AspectRatioFlag = false; }, 10},
        {"no frame rate", [](SequenceHeader& h) { h.FrameRateFlag = false; }, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SequenceHeader first;
        c.Set(first);
        SequenceHeader second; // complete: its report closes the analysis
        second.Level = 2;
        SequenceHeader third;
        third.Level = 1;
        const Report report = analyse(join({first.bytes(), second.bytes(), third.bytes()}));

        Lines expected(FullReport.begin(), FullReport.begin() + static_cast<std::ptrdiff_t>(c.LinesPerHeader));
        expected.push_back("   Sequence Header found");
        expected.insert(expected.end(), FullReport.begin() + 2, FullReport.begin() + RateLine + 1);
        expected[c.LinesPerHeader + 2] = "   Level = 2";
        EXPECT_EQ(report.Logged, expected);
        EXPECT_EQ(report.Details.Level, 2);
        EXPECT_EQ(report.Details.FramesBeforeHeader, 0);
    }
}

// Every byte is taken by the first rule that applies, and the four bytes after a frame start
// code (once a sequence header has been seen) come before the search for a sequence header.
TEST(Vc1Report, PictureBytesHideASequenceHeaderStartCode) {
    SequenceHeader open; // no frame rate: a later header would be reported
    open.DisplayExt = false;
    const Bytes frameStartCode = {0x00, 0x00, 0x01, 0x0D};
    const Lines openLines(FullReport.begin(), FullReport.begin() + 8);
    Lines openTwice = openLines;
    openTwice.insert(openTwice.end(), openLines.begin(), openLines.end());
    openTwice.erase(openTwice.begin() + 9); // the frames-before line comes once

    struct Case {
        const char* Name;
        Bytes Chunk;
        Lines Expected;
    };
    const Case cases[] = {
        {"header start code ends 4 bytes after a frame start code",
         join({open.bytes(), frameStartCode, open.bytes()}), openLines},
        {"header start code ends 5 bytes after a frame start code",
         join({open.bytes(), frameStartCode, {0xE1}, open.bytes()}), openTwice},
        {"before the first header, picture bytes are searched",
         join({frameStartCode, open.bytes()}),
         [&] { Lines l = openLines; l[1] = "   1 frames before first I-frame"; return l; }()},
    };
    for (const Case& c : cases) EXPECT_EQ(analyse(c.Chunk).Logged, c.Expected) << c.Name;
}

// A chunk that ends inside the header reports as far as it goes: every shorter chunk gives
// a leading part of the full report, read from nowhere but the chunk.
TEST(Vc1Report, ChunkCutShortReportsAsFarAsItGoes) {
    const Bytes full = join({frames(1), SequenceHeader().bytes(), frames(2)});
    const Lines all = analyse(full).Logged;
    std::size_t previous = 0;
    for (std::size_t length = 0; length <= full.size(); ++length) {
        const Bytes chunk(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        const Lines lines = analyse(chunk).Logged;
        ASSERT_LE(lines.size(), all.size()) << length;
        EXPECT_TRUE(std::equal(lines.begin(), lines.end(), all.begin())) << length;
        EXPECT_GE(lines.size(), previous) << length;
        previous = lines.size();
    }
    // The table rate is logged at byte 12, though its fields end in byte 11.
    const std::size_t byte12 = frame().size() + 4 + 12;
    EXPECT_EQ(analyse(Bytes(full.begin(), full.begin() + byte12)).Logged.size(), RateLine);
    EXPECT_EQ(analyse(Bytes(full.begin(), full.begin() + byte12 + 1)).Logged.size(), RateLine + 1);
    EXPECT_TRUE(analyse({}).Logged.empty());
}

} // namespace
} // namespace korvath
