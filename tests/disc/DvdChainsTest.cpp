// Titles built from tables written in the test: angle blocks, titles over several chains, and
// the chapters' times on the first angle's time line.

#include "DvdChains.h"

#include <gtest/gtest.h>

namespace korvath::disc {
namespace {

// A cell of `seconds` (NTSC) at the sectors given.
DvdRawCell cell(std::uint8_t seconds, std::uint32_t first, std::uint32_t last, std::uint16_t vob, std::uint8_t blockMode = 0) {
    DvdRawCell raw;
    raw.BlockMode = blockMode;
    // The block mode gives a cell's place in its angle block: the callers use 1, 2 and 3 for the
    // first, middle and last cell. Zero means a cell outside a block, and the type follows from
    // that so the two fields cannot disagree.
    raw.BlockType = blockMode ? 1 : 0;
    raw.Seamless = true;
    // The time's fields are binary-coded decimal, so a caller wanting ten seconds or more has to
    // pass 0x10 and up. All the cells here stay below that.
    raw.Time = {0, 0, seconds, 0xC0};
    raw.FirstSector = first;
    raw.LastSector = last;
    raw.VobId = vob;
    raw.CellId = 1;
    return raw;
}

// 100 sectors, so 0 to 99 are valid. The cells of the fixture end at sector 49, which leaves room
// for the second chain's 50 to 69, and a last sector of 100 is the first one out of range.
const DvdVobSpace Vobs = DvdVobSpace::ofFiles({{"VTS_01_1.VOB", 100 * 2048}});

// A chain of 5 cells: one, an angle block of three (2 s each, VOB ids 2-4), one; programs at
// cells 1, 2 and 5.
DvdRawTitleSet angleSet() {
    DvdRawChain chain;
    chain.Cells = {cell(1, 0, 9, 1), cell(2, 10, 19, 2, 1), cell(2, 20, 29, 3, 2), cell(2, 30, 39, 4, 3), cell(3, 40, 49, 5)};
    // The map holds cell numbers counted from 1. Program 2 starts at the first cell of the angle
    // block and program 3 at the cell after it, so no program starts inside the block.
    chain.ProgramMap = {1, 2, 5};
    chain.AudioControl[0] = 0x8000;
    DvdRawTitleSet set;
    set.IfoName = "VTS_01_0.IFO";
    set.Audio = {{0, 1, 0x656E, 1}};
    set.Chains = {chain};
    // One title with three chapters, each a pair of chain and program, both counted from 1.
    set.Titles = {{{1, 1}, {1, 2}, {1, 3}}};
    return set;
}

std::vector<int> numbers(const std::vector<DvdCell>& cells) {
    std::vector<int> out;
    for (const DvdCell& c : cells) out.push_back(c.Number);
    return out;
}

TEST(DvdChains, AnAngleBlockPlaysOneCellPerAngle) {
    const DvdTitle title = buildDvdTitle({1, 1, 1, 3}, angleSet(), &Vobs, "");
    ASSERT_EQ(title.Problem, "");
    // 1 + 2 + 3 = 6 s: the block adds the 2 s of one angle, not the 6 s of its three cells. For
    // the same reason the third chapter starts at 3 s.
    EXPECT_EQ(title.Duration, dvdTimeTicks({0, 0, 6, 0xC0}, DvdVideoStandard::Ntsc));
    ASSERT_EQ(title.Chapters.size(), 3u);
    EXPECT_EQ(title.Chapters[1].Start, dvdTimeTicks({0, 0, 1, 0xC0}, DvdVideoStandard::Ntsc));
    EXPECT_EQ(title.Chapters[2].Start, dvdTimeTicks({0, 0, 3, 0xC0}, DvdVideoStandard::Ntsc));
    EXPECT_EQ(numbers(cellsOfAngle(title, 1)), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(numbers(cellsOfAngle(title, 2)), (std::vector<int>{1, 3, 5}));
    const std::vector<DvdCell> third = cellsOfAngle(title, 3);
    EXPECT_EQ(numbers(third), (std::vector<int>{1, 4, 5}));
    // Cell 4 covers sectors 30 to 39 with the last one included, so the range is ten sectors long
    // and starts at byte 61440.
    EXPECT_EQ(third[1].Ranges, (SourceRanges{{"VTS_01_1.VOB", 30 * 2048, 10 * 2048}}));
    EXPECT_THROW(cellsOfAngle(title, 4), std::runtime_error);
    EXPECT_THROW(cellsOfAngle(title, 0), std::runtime_error);
    // A title table that claims more angles than the block has.
    const DvdTitle claims = buildDvdTitle({1, 1, 1, 4}, angleSet(), &Vobs, "");
    EXPECT_THROW(cellsOfAngle(claims, 4), std::runtime_error);
    EXPECT_EQ(numbers(cellsOfAngle(claims, 2)), (std::vector<int>{1, 3, 5}));
}

TEST(DvdChains, NewTimeLinesAtANewVobIdOrACellThatIsNotSeamless) {
    DvdRawTitleSet set = angleSet();
    // Still five cells, so the fixture's program map of 1, 2 and 5 stays valid.
    set.Chains[0]->Cells = {cell(1, 0, 9, 1), cell(1, 10, 19, 1), cell(1, 20, 29, 2), cell(1, 30, 39, 2), cell(1, 40, 49, 2)};
    set.Chains[0]->Cells[3].Seamless = false;
    std::vector<bool> marks;
    for (const DvdCell& c : cellsOfAngle(buildDvdTitle({1, 1, 1, 1}, set, &Vobs, ""))) marks.push_back(c.NewTimeLine);
    // The third cell is marked because its VOB id changes from 1 to 2. The fourth keeps the id but
    // is not seamless, and the fifth is seamless within the same VOB. The first cell is not
    // marked, as there is nothing before it.
    EXPECT_EQ(marks, (std::vector<bool>{false, false, true, true, false}));
}

TEST(DvdChains, ATitleOverTwoChainsPlaysThemInTheChaptersOrder) {
    DvdRawTitleSet set = angleSet();
    DvdRawChain second;
    second.Cells = {cell(4, 50, 59, 6), cell(5, 60, 69, 7)};
    second.ProgramMap = {1, 2};
    set.Chains.push_back(second);
    // Chain 2 is named first, so its cells must come first although it is second in the table. The
    // title then plays 4 + 5 s and goes on with chain 1 from its start, which puts the third
    // chapter at 9 s.
    set.Titles = {{{2, 1}, {2, 2}, {1, 1}}};
    const DvdTitle title = buildDvdTitle({1, 1, 1, 3}, set, &Vobs, "");
    ASSERT_EQ(title.Problem, "");
    EXPECT_EQ(title.Cells.front().Chain, 2);
    EXPECT_EQ(title.Chapters[1].Start, dvdTimeTicks({0, 0, 4, 0xC0}, DvdVideoStandard::Ntsc));
    EXPECT_EQ(title.Chapters[2].Start, dvdTimeTicks({0, 0, 9, 0xC0}, DvdVideoStandard::Ntsc));
    // 9 s and the 6 s of chain 1 make 15 s, written 0x15 because the field is binary-coded
    // decimal.
    EXPECT_EQ(title.Duration, dvdTimeTicks({0, 0, 0x15, 0xC0}, DvdVideoStandard::Ntsc));
}

TEST(DvdChains, DamagedTablesBecomeTheTitlesProblem) {
    struct Case {
        const char* Name;
        // A plain function pointer is enough, since the lambdas capture nothing and change only
        // the set they are handed.
        void (*Damage)(DvdRawTitleSet&);
        const char* Message;
    };
    const Case cases[] = {
        {"no such title", [](DvdRawTitleSet& s) { s.Titles.clear(); }, "the set has no title 1 (it has 0)"},
        {"no chapters", [](DvdRawTitleSet& s) { s.Titles[0].clear(); }, "the title has no chapters"},
        {"chain past the table", [](DvdRawTitleSet& s) { s.Titles[0][1].Chain = 7; }, "chapter 2 names chain 7, which the set lacks"},
        {"chain zero", [](DvdRawTitleSet& s) { s.Titles[0][0].Chain = 0; }, "names chain 0"},
        {"chain without its table", [](DvdRawTitleSet& s) { s.Chains[0].reset(); }, "names chain 1, which the set lacks"},
        {"program past the map", [](DvdRawTitleSet& s) { s.Titles[0][2].Program = 4; }, "chapter 3 names program 4 of chain 1, which has 3"},
        {"chapters going back", [](DvdRawTitleSet& s) { s.Titles[0][2].Program = 1; }, "chapter 3 goes back to program 1"},
        {"chains going back",
         [](DvdRawTitleSet& s) {
             // Chain 2 is a copy of chain 1, so each entry is valid by itself. The third chapter
             // moves on to a later program, and what is refused is the return to a chain already
             // left.
             s.Chains.push_back(s.Chains[0]);
             s.Titles[0] = {{1, 1}, {2, 1}, {1, 2}};
         },
         "chapter 3 goes back to chain 1: the cells would play in a loop"},
        {"no cells", [](DvdRawTitleSet& s) { s.Chains[0]->Cells.clear(); }, "chain 1 has no cells"},
        {"no program map", [](DvdRawTitleSet& s) { s.Chains[0]->ProgramMap.clear(); }, "chain 1 has no programs"},
        {"program map past the cells", [](DvdRawTitleSet& s) { s.Chains[0]->ProgramMap[2] = 6; }, "program 3 starts at cell 6, out of its 5"},
        {"program map at cell zero", [](DvdRawTitleSet& s) { s.Chains[0]->ProgramMap[0] = 0; }, "program 1 starts at cell 0"},
        {"program map in a loop", [](DvdRawTitleSet& s) { s.Chains[0]->ProgramMap[2] = 2; }, "not after the program before it"},
        {"cell past the VOBs", [](DvdRawTitleSet& s) { s.Chains[0]->Cells[4].LastSector = 100; }, "cell 5 of chain 1: sectors 40-100 pass the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh set for each case, so that one kind of damage does not add to the next.
        DvdRawTitleSet set = angleSet();
        c.Damage(set);
        // The disc's title number is 2 and the set's is 1, so the check of the message's beginning
        // can tell whether the two were mixed up.
        const DvdTitle title = buildDvdTitle({2, 1, 1, 3}, set, &Vobs, "");
        EXPECT_NE(title.Problem.find(c.Message), std::string::npos) << title.Problem;
        EXPECT_EQ(title.Problem.rfind("VTS_01_0.IFO: title 2 (the set's title 1): ", 0), 0u) << title.Problem;
        // A title with a problem keeps its number, so it can still be listed, but none of its
        // cells, chapters or audio: a half-built title must not look playable.
        EXPECT_TRUE(title.Cells.empty() && title.Chapters.empty() && title.Audio.empty());
        EXPECT_EQ(title.Number, 2);
    }
    // With no VOB space, the text in the last argument becomes the problem word for word, without
    // the prefix checked above.
    const DvdTitle noVobs = buildDvdTitle({1, 1, 1, 1}, angleSet(), nullptr, "VTS_01_0.IFO has no VTS_01_1.VOB beside it");
    EXPECT_EQ(noVobs.Problem, "VTS_01_0.IFO has no VTS_01_1.VOB beside it");
}

} // namespace
} // namespace korvath::disc
