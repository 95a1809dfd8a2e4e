#pragma once
// A title from its title set's tables, as the IFO files hold them: the part-of-title table gives
// each chapter's chain and program, a chain's program map the program's first cell, and the
// chain's cells their sectors and times. Everything is checked here, so a damaged table becomes
// the title's Problem, never a read out of bounds.

#include "DvdStreams.h"
#include "DvdTime.h"
#include "DvdTitles.h"
#include "DvdVobSpace.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvath::disc {

struct DvdRawCell {
    std::uint8_t BlockMode = 0; // 1 first, 2 inside, 3 last cell of a block
    std::uint8_t BlockType = 0; // 1 angle block
    bool Seamless = false;
    DvdTime Time;
    std::uint32_t FirstSector = 0, LastSector = 0;
    std::uint16_t VobId = 0;
    std::uint8_t CellId = 0;
};

struct DvdRawChain {
    std::vector<DvdRawCell> Cells;
    std::vector<std::uint8_t> ProgramMap; // each program's first cell, from 1
    std::array<std::uint16_t, 8> AudioControl{};
    std::array<std::uint32_t, 32> SubpictureControl{};
    std::array<std::uint32_t, 16> Palette{};
};

struct DvdPartOfTitle {
    int Chain = 0;   // pgcn, from 1
    int Program = 0; // pgn, from 1
};

struct DvdRawTitleSet {
    std::string IfoName; // the quoted path of VTS_nn_0.IFO, for the problems
    DvdVideoStandard Standard = DvdVideoStandard::Ntsc;
    bool Wide = false;
    std::vector<DvdAudioAttributes> Audio;
    std::vector<DvdSubpictureAttributes> Subpictures;
    std::vector<std::optional<DvdRawChain>> Chains; // nullopt where the search pointer has no chain
    std::vector<std::vector<DvdPartOfTitle>> Titles; // the chapters of each title of the set
};

// The disc's title table's entry.
struct DvdTitleEntry {
    int Number = 1, TitleSet = 1, TitleInSet = 1, Angles = 1;
};

// The title, or a title whose Problem says why it cannot be made: a chapter naming a chain,
// program or cell the set lacks, chapters that go back (a loop), a chain without cells, a cell
// outside the VOB files (`vobs` null: `vobsProblem` says why there are none).
DvdTitle buildDvdTitle(const DvdTitleEntry& entry, const DvdRawTitleSet& set, const DvdVobSpace* vobs,
                       const std::string& vobsProblem);

// The cells the title plays at `angle` (from 1), with NewTimeLine set on each that starts a new
// VOB id or is not seamless. Throws std::runtime_error for an angle the title lacks.
std::vector<DvdCell> cellsOfAngle(const DvdTitle& title, int angle = 1);

} // namespace korvath::disc
