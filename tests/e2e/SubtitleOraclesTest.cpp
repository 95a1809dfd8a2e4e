// Converted subtitles against the tools that read them: a split feature whose 2-bit and 8-bit
// units are built in code (some spread over several packets) is demuxed with --subs convert;
// ffprobe must find every subtitle at its time on video stream 0's time line, ffmpeg must draw
// the pixels our decoder gives (and only the forced ones with -forced_subs_only), and mkvmerge
// must take both files and give back the same segments and units. Skipped without the tools.
#include "FileBytes.h"
#include "HdSpuBuilder.h"
#include "OutputFile.h"
#include "RunHarness.h"
#include "RunTool.h"
#include "SpuBuilder.h"
#include "SubpictureColours.h"
#include "SubpictureUnit.h"
#include "TempFolder.h"
#include "VobSubWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using enum StreamGroup;

constexpr std::uint32_t VideoStart = 0x20000;
constexpr std::uint32_t Second = 90000;
constexpr std::uint16_t StopDate = 88; // 88 x 1024 ticks after the unit's PTS
constexpr std::uint32_t StopTicks = StopDate * 1024u;

// 8-bit: a 40x10 frame of entry 200 (white) around colour 7 (red) and the clear entry 0.
HdSpuBitmap hdBitmap() {
    HdSpuBitmap bitmap{40, 10, std::vector<std::uint8_t>(400, 0)};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            bitmap.Pixels[static_cast<std::size_t>(y * 40 + x)] =
                (y == 0 || y == 9 || x == 0 || x == 39) ? 200 : (x > 10 && x < 30 && y > 2 && y < 7) ? 7 : 0;
    return bitmap;
}

HdSpuDisplay hdDisplay(bool forced) {
    HdSpuDisplay display;
    display.X = 200;
    display.Y = 900;
    display.StopDate = StopDate;
    display.Palette[200] = {235, 128, 128};
    display.Palette[7] = {81, 240, 90};
    display.Forced = forced;
    return display;
}

SpuBitmap dvdBitmap() { return SpuBitmap::pattern(40, 11); }
SpuDisplay dvdDisplay() { return {.X = 100, .Y = 300, .StopDate = StopDate, .Colours = {0, 1, 8, 10}, .Contrast = {0, 15, 15, 15}}; }

struct Unit {
    std::uint8_t SubStream;
    std::uint32_t Pts;
    Bytes Data;
};

// One file of the feature: a video packet at videoPts, then the units, each spread over packets.
Bytes featureFile(std::uint32_t videoPts, const std::vector<Unit>& units) {
    PsBuilder b;
    b.packHeader().vc1(0x55, {0x00, 0x00, 0x01, 0x0D, 0x11, 0x22}, PtsDts{videoPts, videoPts - 3600}).fillPack();
    for (const Unit& unit : units) b.subpictureUnit(unit.SubStream, unit.Data, Pts{unit.Pts}, 100, true);
    return b.take();
}

struct Shown {
    double Start; // seconds on the output's time line
    bool Forced;
};

class SubtitleOracles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* tool : {"ffmpeg", "ffprobe"})
            if (!toolAvailable(tool)) Missing = tool;
        // MKVToolNix asks for its version with two dashes.
        for (const char* tool : {"mkvmerge", "mkvextract"}) {
            try {
                if (!runTool({tool, "--version"}).ok()) Missing = tool;
            } catch (const std::runtime_error&) {
                Missing = tool;
            }
        }
    }
    void SetUp() override {
        if (!Missing.empty()) GTEST_SKIP() << Missing << " is not installed";
        const Bytes dvd = buildSubpictureUnit(dvdBitmap(), dvdDisplay());
        const Bytes hd = buildHdSubpictureUnit(hdBitmap(), hdDisplay(false));
        const Bytes hdForced = buildHdSubpictureUnit(hdBitmap(), hdDisplay(true));
        DvdUnits = {dvd, dvd};
        writeFile(Folder.file("FEATURE_1.EVO"), featureFile(VideoStart, {{0x20, VideoStart + Second, dvd},
                                                                         {0x21, VideoStart + Second, hd},
                                                                         {0x21, VideoStart + 3 * Second, hdForced}}));
        // The second file's time stamps run on from the first's.
        writeFile(Folder.file("FEATURE_2.EVO"), featureFile(VideoStart + 4 * Second, {{0x20, VideoStart + 5 * Second, dvd},
                                                                                      {0x21, VideoStart + 5 * Second, hd}}));
        RunHarness harness(Folder.file("FEATURE_1.EVO").string());
        harness.Options.OutputFolder = Folder.path().string();
        harness.Options.Subs = SubsOutput::Convert;
        harness.Run.runDetection();
        harness.Run.runDemux();
        Lines = harness.takeLines();
        Stem = (Folder.path() / "FEATURE_1_2").string();
    }

    // ffprobe's frames: pts in microseconds and the number of pictures.
    std::vector<std::pair<long long, int>> frames(const std::string& file) {
        const ToolRun probe = runTool({"ffprobe", "-v", "error", "-show_frames", "-of", "compact", file});
        EXPECT_TRUE(probe.ok()) << file;
        EXPECT_EQ(probe.Errors, "") << file;
        std::vector<std::pair<long long, int>> out;
        std::istringstream lines(probe.Output);
        std::string line;
        while (std::getline(lines, line)) {
            long long pts = 0;
            int rects = 0;
            const std::size_t ptsAt = line.find("|pts="), rectsAt = line.find("|num_rects=");
            if (ptsAt == std::string::npos || rectsAt == std::string::npos) continue;
            if (std::sscanf(line.c_str() + ptsAt, "|pts=%lld", &pts) == 1 && std::sscanf(line.c_str() + rectsAt, "|num_rects=%d", &rects) == 1)
                out.emplace_back(pts, rects);
        }
        return out;
    }

    // The w x h region at (x, y) of the picture ffmpeg draws at each tenth of a second over a
    // solid 0x404040 screen, as RGB.
    std::vector<Bytes> drawn(const std::string& file, int width, int height, int x, int y, bool forcedOnly = false) {
        std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-copyts", "-f", "lavfi", "-i",
                                         "color=c=0x404040:s=" + std::to_string(Canvas.first) + "x" + std::to_string(Canvas.second) +
                                             ":r=10:d=7,format=rgb24"};
        if (forcedOnly) argv.insert(argv.end(), {"-forced_subs_only", "1"});
        argv.insert(argv.end(), {"-i", file, "-filter_complex",
                                 "[0:v][1:s]overlay=format=rgb,crop=" + std::to_string(width) + ":" + std::to_string(height) +
                                     ":" + std::to_string(x) + ":" + std::to_string(y),
                                 "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
        const ToolRun run = runTool(argv);
        EXPECT_TRUE(run.ok()) << file << ": " << run.Errors;
        EXPECT_EQ(run.Errors, "") << file;
        const std::size_t frameBytes = static_cast<std::size_t>(width * height * 3);
        std::vector<Bytes> out;
        for (std::size_t at = 0; at + frameBytes <= run.Output.size(); at += frameBytes)
            out.emplace_back(run.Output.begin() + static_cast<std::ptrdiff_t>(at),
                             run.Output.begin() + static_cast<std::ptrdiff_t>(at + frameBytes));
        return out;
    }

    static inline std::string Missing;
    TempFolder Folder;
    std::vector<std::string> Lines;
    std::string Stem;
    std::vector<Bytes> DvdUnits;
    std::pair<int, int> Canvas{1920, 1080};
};

// Our decoder's picture over the 0x404040 screen, as RGB.
Bytes expectedPicture(const Bytes& unit) {
    const SubpictureDecoded decoded = decodeSubpictureUnit(unit.data(), unit.size());
    const std::array<Rgba, 256> palette = rgbaPalette(*decoded.Image);
    Bytes out;
    for (const std::uint8_t p : decoded.Image->Pixels) {
        const Rgba& c = palette[p];
        for (const std::uint8_t v : {c.R, c.G, c.B}) out.push_back(static_cast<std::uint8_t>((v * c.A + 0x40 * (255 - c.A) + 127) / 255));
    }
    return out;
}

Bytes background(std::size_t pixels) { return Bytes(pixels * 3, 0x40); }

// Equal within the rounding of the tools' colour conversions.
::testing::AssertionResult nearly(const Bytes& got, const Bytes& want) {
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "size " << got.size() << " != " << want.size();
    for (std::size_t i = 0; i < got.size(); ++i)
        if (std::abs(got[i] - want[i]) > 3)
            return ::testing::AssertionFailure() << "byte " << i << " (pixel " << i / 3 << "): " << int(got[i]) << " != " << int(want[i]);
    return ::testing::AssertionSuccess();
}

long long micros(std::uint32_t ticks) { return std::llround(ticks * 100.0 / 9.0); }

TEST_F(SubtitleOracles, PgsTimesPixelsForcedAndMatroska) {
    const std::string sup = Stem + ".Subpicture.01.sup";
    ASSERT_TRUE(fs::exists(sup));
    // Shown at 1, 3 and 5 s after video stream 0's first PTS, each cleared 88 x 1024 ticks later.
    const std::vector<std::pair<long long, int>> expected = {
        {micros(Second), 1}, {micros(Second + StopTicks), 0}, {micros(3 * Second), 1},
        {micros(3 * Second + StopTicks), 0}, {micros(5 * Second), 1}, {micros(5 * Second + StopTicks), 0}};
    EXPECT_EQ(frames(sup), expected);

    const Bytes picture = expectedPicture(buildHdSubpictureUnit(hdBitmap(), hdDisplay(false)));
    const std::vector<Bytes> all = drawn(sup, 40, 10, 200, 900);
    ASSERT_GE(all.size(), 60u);
    for (const int tenth : {15, 35, 55}) EXPECT_TRUE(nearly(all[tenth], picture)) << "at " << tenth / 10.0 << " s";
    for (const int tenth : {5, 25, 45}) EXPECT_TRUE(nearly(all[tenth], background(400))) << "at " << tenth / 10.0 << " s";
    const std::vector<Bytes> forced = drawn(sup, 40, 10, 200, 900, true);
    ASSERT_GE(forced.size(), 60u);
    EXPECT_TRUE(nearly(forced[15], background(400)));
    EXPECT_TRUE(nearly(forced[35], picture));

    // mkvmerge takes it; mkvextract gives back the same segments.
    const std::string mkv = (Folder.path() / "pgs.mkv").string(), back = (Folder.path() / "back.sup").string();
    ASSERT_TRUE(runTool({"mkvmerge", "-q", "-o", mkv, sup}).ok());
    ASSERT_TRUE(runTool({"mkvextract", "-q", mkv, "tracks", "0:" + back}).ok());
    const auto segments = [](const Bytes& file) {
        std::vector<Bytes> out; // type and payload of every segment
        for (std::size_t at = 0; at + 13 <= file.size();) {
            const std::size_t length = std::size_t{file[at + 11]} << 8 | file[at + 12];
            out.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at + 10),
                             file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), at + 13 + length)));
            at += 13 + length;
        }
        return out;
    };
    EXPECT_EQ(segments(readFile(back)), segments(readFile(sup)));
}

// The SPUs of a VobSub .sub (every private stream 1 payload after its sub-stream id), split by their size.
std::vector<Bytes> spusOf(const Bytes& sub) {
    Bytes stream;
    for (std::size_t at = 0; at + 6 <= sub.size();) {
        if (sub[at] != 0 || sub[at + 1] != 0 || sub[at + 2] != 1) {
            ++at;
            continue;
        }
        const std::uint8_t id = sub[at + 3];
        if (id == 0xBA) {
            at += 14 + (sub[at + 13] & 7);
            continue;
        }
        const std::size_t length = std::size_t{sub[at + 4]} << 8 | sub[at + 5];
        if (id == 0xBD) {
            const std::size_t payload = at + 9 + sub[at + 8] + 1;
            stream.insert(stream.end(), sub.begin() + static_cast<std::ptrdiff_t>(payload),
                          sub.begin() + static_cast<std::ptrdiff_t>(at + 6 + length));
        }
        at += 6 + length;
    }
    std::vector<Bytes> spus;
    for (std::size_t at = 0; at + 2 <= stream.size();) {
        const std::size_t size = std::size_t{stream[at]} << 8 | stream[at + 1];
        if (size == 0 || at + size > stream.size()) break;
        spus.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at), stream.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    return spus;
}

TEST_F(SubtitleOracles, VobSubTimesPixelsAndMatroska) {
    const std::string idx = Stem + ".Subpicture.00.idx";
    ASSERT_TRUE(fs::exists(idx));
    ASSERT_TRUE(fs::exists(Stem + ".Subpicture.00.sub"));
    const std::vector<std::pair<long long, int>> expected = {{micros(Second), 1}, {micros(5 * Second), 1}};
    EXPECT_EQ(frames(idx), expected);
    EXPECT_EQ(spusOf(readFile(Stem + ".Subpicture.00.sub")), DvdUnits);

    Canvas = {720, 480};
    const Bytes picture = expectedPicture(DvdUnits[0]);
    const std::vector<Bytes> all = drawn(idx, 40, 11, 100, 300);
    ASSERT_GE(all.size(), 60u);
    for (const int tenth : {15, 55}) EXPECT_TRUE(nearly(all[tenth], picture)) << "at " << tenth / 10.0 << " s";
    for (const int tenth : {5, 25}) EXPECT_TRUE(nearly(all[tenth], background(440))) << "at " << tenth / 10.0 << " s";

    const std::string mkv = (Folder.path() / "vobsub.mkv").string(), back = (Folder.path() / "back.idx").string();
    ASSERT_TRUE(runTool({"mkvmerge", "-q", "-o", mkv, idx}).ok());
    ASSERT_TRUE(runTool({"mkvextract", "-q", mkv, "tracks", "0:" + back}).ok());
    EXPECT_EQ(spusOf(readFile((Folder.path() / "back.sub").string())), DvdUnits);
    const std::string text(reinterpret_cast<const char*>(readFile(back).data()), readFile(back).size());
    EXPECT_NE(text.find("timestamp: 00:00:01:000"), std::string::npos) << text;
    EXPECT_NE(text.find("timestamp: 00:00:05:000"), std::string::npos) << text;
}

// Our 8-bit decoder against ffmpeg's: the unit itself wrapped in VobSub packs, which ffmpeg's
// DVD subtitle decoder reads in its HD form (palette, contrast polarity and matrix included).
TEST_F(SubtitleOracles, EightBitDecoderAgreesWithFfmpeg) {
    const Bytes unit = buildHdSubpictureUnit(hdBitmap(), hdDisplay(false));
    const SubpictureDecoded decoded = decodeSubpictureUnit(unit.data(), unit.size());
    ASSERT_TRUE(decoded.Image);
    const std::string stem = (Folder.path() / "hd").string();
    {
        OutputFile sub(stem + ".sub");
        VobSubWriter writer(sub, 0);
        writer.add(unit.data(), unit.size(), Second, *decoded.Image);
        sub.close();
        const std::string text = writer.indexText();
        writeFile(stem + ".idx", Bytes(text.begin(), text.end()));
    }
    Canvas = {1920, 1080};
    const std::vector<Bytes> all = drawn(stem + ".idx", 40, 10, 200, 900);
    ASSERT_GE(all.size(), 20u);
    EXPECT_TRUE(nearly(all[15], expectedPicture(unit)));
}

TEST_F(SubtitleOracles, ConvertedFilesAreLogged) {
    for (const char* name : {".Subpicture.00.idx", ".Subpicture.00.sub", ".Subpicture.01.sup"})
        EXPECT_NE(std::find(Lines.begin(), Lines.end(), "Creating " + Stem + name), Lines.end()) << name;
}

} // namespace
} // namespace korvath::test
