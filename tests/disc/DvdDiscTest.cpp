// The fixture DVD read through libdvdread, against what lsdvd and mkvmerge read from it and what
// make-dvd.sh authored.

#include "DvdChains.h"
#include "DvdDisc.h"
#include "DvdFixture.h"
#include "FileBytes.h"
#include "HexText.h"
#include "IfoPatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace korvath::disc {
namespace {

using namespace korvath::test;
namespace fs = std::filesystem;

// Read on the first call and then shared by the tests as a const reference. A test that changes
// files must copy the fixture and read that copy itself. If the read throws, the static stays
// unset and the next call tries again.
const DvdDisc& fixtureDisc() {
    static const DvdDisc disc = readDvdDisc(dvdFixture().string());
    return disc;
}

// One frame at 30000/1001 a second.
constexpr double FrameSeconds = 1001.0 / 30000.0;

TEST(DvdDisc, TitlesTracksAndDurationsAsLsdvdReadsThem) {
    const DvdDisc& disc = fixtureDisc();
    const nlohmann::json report = lsdvdReport(dvdFixture());
    const nlohmann::json& tracks = report["track"];
    // An ASSERT, since the loop below uses the index of lsdvd's track for disc.Titles too: track i
    // is title i + 1.
    ASSERT_EQ(disc.Titles.size(), tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        SCOPED_TRACE("title " + std::to_string(i + 1));
        const DvdTitle& title = disc.Titles[i];
        const nlohmann::json& track = tracks[i];
        EXPECT_TRUE(title.Problem.empty()) << title.Problem;
        EXPECT_EQ(title.Number, track["ix"]);
        EXPECT_EQ(title.TitleSet, track["vts"]);
        EXPECT_EQ(title.TitleInSet, track["ttn"]);
        EXPECT_EQ(title.Angles, track["angles"]);
        EXPECT_EQ(title.Standard == DvdVideoStandard::Pal ? "PAL" : "NTSC", track["format"]);
        EXPECT_EQ(title.Wide ? "16/9" : "4/3", track["aspect"]);
        // Compared to within one NTSC frame, about 33 ms, as lsdvd gives the length as a decimal
        // number of seconds.
        EXPECT_NEAR(title.Duration.seconds(), track["length"].get<double>(), FrameSeconds);
        EXPECT_EQ(title.Chapters.size(), track["chapter"].size());
        EXPECT_EQ(cellsOfAngle(title).size(), track["cell"].size());
        ASSERT_EQ(title.Audio.size(), track["audio"].size());
        for (std::size_t a = 0; a < title.Audio.size(); ++a) {
            const nlohmann::json& audio = track["audio"][a];
            EXPECT_EQ(title.Audio[a].Language, audio["langcode"]);
            // The first two characters of lsdvd's id are replaced by a lower-case 0x, so that 0X80
            // and 0x80 compare alike and the digits decide.
            EXPECT_EQ(hexId(title.Audio[a].StreamCode), "0x" + audio["streamid"].get<std::string>().substr(2));
            EXPECT_EQ(title.Audio[a].Channels, audio["channels"]);
            EXPECT_EQ(title.Audio[a].Format, DvdAudioFormat::Ac3);
            // Compares two truth values, so it fails both when a commentary is missed and when a
            // plain track is taken for one.
            EXPECT_EQ(title.Audio[a].Kind == DvdTrackKind::Commentary, audio["content"] == "Comments1");
        }
        ASSERT_EQ(title.Subtitles.size(), track["subp"].size());
        for (std::size_t s = 0; s < title.Subtitles.size(); ++s) {
            const nlohmann::json& subpicture = track["subp"][s];
            EXPECT_EQ(title.Subtitles[s].Language, subpicture["langcode"]);
            EXPECT_EQ(title.Subtitles[s].Forced, subpicture["content"] == "Forced");
            EXPECT_FALSE(title.Subtitles[s].Commentary);
        }
    }
}

TEST(DvdDisc, TheTracksAsAuthored) {
    const DvdDisc& disc = fixtureDisc();
    const DvdTitle& first = disc.Titles[0];
    ASSERT_EQ(first.Audio.size(), 2u);
    EXPECT_EQ(first.Audio[0].StreamCode, 0x80);
    EXPECT_EQ(first.Audio[0].Kind, DvdTrackKind::Normal);
    EXPECT_EQ(first.Audio[1].StreamCode, 0x81);
    EXPECT_EQ(first.Audio[1].Language, "de");
    EXPECT_EQ(first.Audio[1].Kind, DvdTrackKind::Commentary);
    ASSERT_EQ(first.Subtitles.size(), 2u);
    EXPECT_EQ(first.Subtitles[0].Language, "fr");
    EXPECT_EQ(first.Subtitles[0].StreamCode, 0x20);
    EXPECT_FALSE(first.Subtitles[0].Forced);
    EXPECT_EQ(first.Subtitles[1].Language, "en");
    EXPECT_EQ(first.Subtitles[1].StreamCode, 0x21);
    EXPECT_TRUE(first.Subtitles[1].Forced);
    // The 16:9 title set: the wide stream, the letterbox one left out for the log.
    const DvdTitle& wide = disc.Titles[2];
    ASSERT_EQ(wide.Subtitles.size(), 1u);
    EXPECT_EQ(wide.Subtitles[0].Shape, DvdSubpictureShape::Wide);
    EXPECT_EQ(wide.Subtitles[0].StreamCode, 0x20);
    // ShapeCodes is indexed by the shape's enum value. The letterbox code 0x21 stays recorded here
    // although StreamCode is the wide 0x20, and otherShapesLine names it from there.
    EXPECT_EQ(wide.Subtitles[0].ShapeCodes[static_cast<std::size_t>(DvdSubpictureShape::Letterbox)], 0x21);
    EXPECT_NE(otherShapesLine(wide.Subtitles[0]).find("letterbox 0x21"), std::string::npos) << otherShapesLine(wide.Subtitles[0]);
}

TEST(DvdDisc, ThePaletteAsAuthored) {
    std::ifstream authored(dvdFixtureSource("palette.rgb"));
    for (const DvdTitle& title : fixtureDisc().Titles) {
        SCOPED_TRACE("title " + std::to_string(title.Number));
        // Each title is compared with the same file from its first line. The clear comes before
        // the seek because seekg does nothing on a stream whose fail bit is set.
        authored.clear();
        authored.seekg(0);
        std::string line;
        for (const Rgba& colour : title.Palette) {
            ASSERT_TRUE(std::getline(authored, line));
            // Six hex digits as RRGGBB: a line FFFF00 gives red 255, green 255 and blue 0 through
            // the shifts below.
            const unsigned long rgb = std::stoul(line, nullptr, 16);
            // dvdauthor keeps 8-bit Y, Cr, Cb: a step either way.
            EXPECT_NEAR(colour.R, (rgb >> 16) & 0xFF, 1) << line;
            EXPECT_NEAR(colour.G, (rgb >> 8) & 0xFF, 1) << line;
            EXPECT_NEAR(colour.B, rgb & 0xFF, 1) << line;
            EXPECT_EQ(colour.A, 255);
        }
    }
}

TEST(DvdDisc, ChaptersAsMkvmergeReadsThem) {
    const DvdDisc& disc = fixtureDisc();
    for (const DvdTitle& title : disc.Titles) {
        SCOPED_TRACE("title " + std::to_string(title.Number));
        const std::vector<std::int64_t> starts = mkvmergeChapterStarts(dvdFixture(), title.Number);
        // The counts must agree before both lists are read by the same index.
        ASSERT_EQ(title.Chapters.size(), starts.size());
        for (std::size_t k = 0; k < starts.size(); ++k) {
            EXPECT_EQ(title.Chapters[k].Number, static_cast<int>(k + 1));
            // Nanoseconds to the microsecond: mkvmerge rounds what it reckons in floating point.
            EXPECT_NEAR(static_cast<double>(title.Chapters[k].Start.count()) * 1e9 / TicksPerSecond, static_cast<double>(starts[k]), 1000.0);
        }
    }
    // Not the frames at 29.97 a second: 36 frames of 1001/30000 s.
    EXPECT_EQ(disc.Titles[0].Chapters[1].Start, Ticks(36 * 3003));
}

// Every range starts with a pack header and the cell's ranges cover its sectors.
void expectCellsReadable(const std::vector<DvdCell>& cells) {
    for (const DvdCell& cell : cells) {
        SCOPED_TRACE("cell " + std::to_string(cell.Number));
        std::uint64_t bytes = 0;
        for (const SourceRange& range : cell.Ranges) {
            // The byte count is dereferenced below. In this helper an ASSERT ends the helper
            // alone, and the calling test goes on.
            ASSERT_TRUE(range.Bytes) << range.Path << ": a cell's range has its byte count";
            std::ifstream file(range.Path, std::ios::binary);
            file.seekg(static_cast<std::streamoff>(range.First));
            // Zeroed, so a failed or short read leaves bytes that cannot match the pack header.
            char header[4] = {};
            file.read(header, 4);
            // The length is given to both strings because the literal begins with zero bytes;
            // without it the expected string would be empty.
            EXPECT_EQ(std::string(header, 4), std::string("\x00\x00\x01\xBA", 4)) << range.Path << " at " << range.First;
            EXPECT_EQ(*range.Bytes % 2048, 0u);
            bytes += *range.Bytes;
        }
        // Both sectors belong to the cell, hence the + 1: sectors 10 to 12 are 3 sectors, 6144
        // bytes. The sum is done in 64 bits, as a span of 2097152 sectors is already 4 GiB and
        // would overflow 32.
        EXPECT_EQ(bytes, (std::uint64_t{cell.LastSector} - cell.FirstSector + 1) * 2048);
    }
}

TEST(DvdDisc, CellsAreByteRangesOfTheVobFiles) {
    const DvdDisc& disc = fixtureDisc();
    for (const DvdTitle& title : disc.Titles) expectCellsReadable(cellsOfAngle(title));
    const std::vector<DvdCell> cells = cellsOfAngle(disc.Titles[0]);
    ASSERT_EQ(cells.size(), 5u);
    // a.mpg's three cells, then b.mpg's two: a new VOB id, a new time line.
    std::vector<bool> newTimeLine;
    for (const DvdCell& cell : cells) newTimeLine.push_back(cell.NewTimeLine);
    // The flag marks a change of time line within the title, so the first cell has it false and
    // the fourth, where b.mpg begins, has it true.
    EXPECT_EQ(newTimeLine, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_EQ(cells[0].Ranges, (SourceRanges{{(dvdFixture() / "VTS_01_1.VOB").string(), 0, (cells[0].LastSector + 1) * 2048ull}}));
    // The cells follow one another without a gap or an overlap; the loop starts at 1 because each
    // is compared with the one before.
    for (std::size_t i = 1; i < cells.size(); ++i) EXPECT_EQ(cells[i].FirstSector, cells[i - 1].LastSector + 1);
    EXPECT_EQ(cellsOfAngle(disc.Titles[2]).front().Ranges.front().Path, (dvdFixture() / "VTS_02_1.VOB").string());
}

TEST(DvdDisc, ACellAcrossTwoVobFilesIsTwoRanges) {
    const TempFolder folder("korvath-dvd-split");
    const fs::path videoTs = copyDvdFixture(folder);
    const std::vector<DvdCell> before = cellsOfAngle(fixtureDisc().Titles[0]);
    // Into the middle of the second cell.
    const std::uint32_t cut = (before[1].FirstSector + before[1].LastSector) / 2;
    // The copy is split before it is read, since the ranges depend on the sizes of the files
    // found. Sectors before the cut stay in the first file, and the cut sector opens the second.
    splitVob(videoTs / "VTS_01_1.VOB", cut);
    const DvdDisc disc = readDvdDisc(videoTs.string());
    const std::vector<DvdCell> cells = cellsOfAngle(disc.Titles[0]);
    ASSERT_EQ(cells.size(), before.size());
    const std::string first = (videoTs / "VTS_01_1.VOB").string(), second = (videoTs / "VTS_01_2.VOB").string();
    // If the cell ran over sectors 100 to 199, the cut would be 149: 49 sectors from sector 100 of
    // the first file, then 51 from the start of the second, together the cell's 100.
    EXPECT_EQ(cells[1].Ranges, (SourceRanges{{first, before[1].FirstSector * 2048ull, (cut - before[1].FirstSector) * 2048ull},
                                                     {second, 0, (before[1].LastSector + 1 - cut) * 2048ull}}));
    // This cell lies wholly past the cut, so its offset counts from there: with the same numbers
    // it would start at sector 200 - 149 = 51 of the second file.
    EXPECT_EQ(cells[2].Ranges, (SourceRanges{{second, (before[2].FirstSector - cut) * 2048ull,
                                                      (before[2].LastSector + 1 - before[2].FirstSector) * 2048ull}}));
    expectCellsReadable(cells);
    // The disc's times stay what lsdvd reads.
    EXPECT_NEAR(disc.Titles[0].Duration.seconds(), lsdvdReport(videoTs)["track"][0]["length"].get<double>(), FrameSeconds);
}

// dvdauthor makes no angles: title 1's cells 2 and 3 made an angle block of two in a copy.
TEST(DvdDisc, AnAngleBlockReadThroughLibdvdread) {
    const TempFolder folder("korvath-dvd-angles");
    const fs::path videoTs = copyDvdFixture(folder);
    // Changes the copy's files, so it must come before readDvdDisc and lsdvdReport.
    makeAngleBlockOfTitle1(videoTs);
    const DvdDisc disc = readDvdDisc(videoTs.string());
    const DvdTitle& title = disc.Titles[0];
    ASSERT_EQ(title.Problem, "");
    EXPECT_EQ(title.Angles, lsdvdReport(videoTs)["track"][0]["angles"].get<int>());
    EXPECT_EQ(title.Angles, 2);
    const auto numbers = [](const std::vector<DvdCell>& cells) {
        std::vector<int> out;
        for (const DvdCell& cell : cells) out.push_back(cell.Number);
        return out;
    };
    // Each angle plays one cell of the block and the shared cells around it: angle 1 leaves out
    // cell 3, angle 2 leaves out cell 2.
    EXPECT_EQ(numbers(cellsOfAngle(title, 1)), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(numbers(cellsOfAngle(title, 2)), (std::vector<int>{1, 3, 4, 5}));
    expectCellsReadable(cellsOfAngle(title, 2));
    // The third chapter starts at cell 3, now the second angle of the block: at the block's start.
    EXPECT_EQ(title.Chapters[2].Start, title.Chapters[1].Start);
    const std::vector<DvdCell> first = cellsOfAngle(title, 1);
    // The duration is that of one way through the title, angle 1's cells 1, 2, 4 and 5. Adding
    // both cells of the block would make it too long.
    Ticks played;
    for (const DvdCell& cell : first) played += cell.Duration;
    EXPECT_EQ(title.Duration, played);
    // Angles count from 1, so 3 is the first number past this title's two.
    EXPECT_THROW(cellsOfAngle(title, 3), std::runtime_error);
}

} // namespace
} // namespace korvath::disc
