/*
 * Builds a title from the raw tables of its title set and picks the cells that play at one angle.
 * buildDvdTitle hands the work to readTitle, which orders the chains, checks each one, appends its
 * cells and then derives start times, chapters and tracks. The early checks guard the table
 * indexes used later without a test, so their order matters. The helpers throw, and buildDvdTitle
 * turns the runtime_error into the title's Problem. cellsOfAngle works on the finished title and
 * throws to its caller.
 */
#include "DvdChains.h"

#include <algorithm>
#include <stdexcept>

namespace korvath::disc {

namespace {

constexpr std::uint8_t AngleBlock = 1;
constexpr std::uint8_t FirstCellOfBlock = 1;

std::string chainText(int chain) { return "chain " + std::to_string(chain); }

// The chains a title plays, in the order its chapters name them; a chain named again after
// another would play the title in a loop.
std::vector<int> chainsPlayed(const std::vector<DvdPartOfTitle>& parts, const DvdRawTitleSet& set) {
    std::vector<int> chains;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const int chain = parts[k].Chain;
        // Range first, then presence: a chain number can lie within the table and still have no
        // chain behind it.
        if (chain < 1 || static_cast<std::size_t>(chain) > set.Chains.size() || !set.Chains[chain - 1])
            throw std::runtime_error("chapter " + std::to_string(k + 1) + " names " + chainText(chain) + ", which the set lacks (it has " +
                                     std::to_string(set.Chains.size()) + ")");
        // Chapters in a row on the same chain play it once: chains 1, 1, 2 give 1, 2, while 1, 2,
        // 1 throws at chapter 3.
        if (!chains.empty() && chains.back() == chain) continue;
        if (std::find(chains.begin(), chains.end(), chain) != chains.end())
            throw std::runtime_error("chapter " + std::to_string(k + 1) + " goes back to " + chainText(chain) +
                                     ": the cells would play in a loop");
        chains.push_back(chain);
    }
    return chains;
}

// Makes sure that each program's first cell exists and that these cells strictly ascend. readTitle
// depends on this when it turns a program into a cell index.
void checkChain(const DvdRawChain& chain, int number) {
    if (chain.Cells.empty()) throw std::runtime_error(chainText(number) + " has no cells");
    if (chain.ProgramMap.empty()) throw std::runtime_error(chainText(number) + " has no programs");
    int previous = 0;
    for (std::size_t program = 0; program < chain.ProgramMap.size(); ++program) {
        const int cell = chain.ProgramMap[program];
        if (cell < 1 || static_cast<std::size_t>(cell) > chain.Cells.size())
            throw std::runtime_error(chainText(number) + "'s program " + std::to_string(program + 1) + " starts at cell " +
                                     std::to_string(cell) + ", out of its " + std::to_string(chain.Cells.size()) + " cells");
        // previous starts at 0, below any valid cell, so the first program passes; a map of 1, 4,
        // 4 fails at program 3.
        if (cell <= previous)
            throw std::runtime_error(chainText(number) + "'s program " + std::to_string(program + 1) + " starts at cell " +
                                     std::to_string(cell) + ", not after the program before it: the cells would play in a loop");
        previous = cell;
    }
}

// The chain's cells as the title's, each with its angle and byte ranges.
void appendCells(const DvdRawChain& chain, int number, DvdVideoStandard standard, const DvdVobSpace& vobs,
                 std::vector<DvdCell>& cells) {
    int angle = 0;
    for (std::size_t i = 0; i < chain.Cells.size(); ++i) {
        const DvdRawCell& raw = chain.Cells[i];
        // Angle 0 means outside an angle block; inside one the cells count up from 1. A plain
        // cell, a block of three and another plain cell get 0, 1, 2, 3, 0. A first cell restarts
        // the count, which separates two adjacent blocks, and a block whose opening cell is not
        // marked as first still begins at 1.
        angle = raw.BlockType != AngleBlock ? 0 : raw.BlockMode == FirstCellOfBlock || angle == 0 ? 1 : angle + 1;
        DvdCell cell;
        cell.Chain = number;
        cell.Number = static_cast<int>(i + 1);
        cell.Angle = angle;
        cell.Duration = dvdTimeTicks(raw.Time, standard);
        cell.FirstSector = raw.FirstSector;
        cell.LastSector = raw.LastSector;
        cell.VobId = raw.VobId;
        cell.CellId = raw.CellId;
        cell.Seamless = raw.Seamless;
        try {
            cell.Ranges = vobs.ranges(raw.FirstSector, raw.LastSector);
        } catch (const std::runtime_error& error) {
            // The range error knows only sectors, so the cell and chain are added here for the
            // message.
            throw std::runtime_error("cell " + std::to_string(i + 1) + " of " + chainText(number) + ": " + error.what());
        }
        cells.push_back(std::move(cell));
    }
}

bool playsAtFirstAngle(const DvdCell& cell) { return cell.Angle <= 1; }

void readTitle(const DvdTitleEntry& entry, const DvdRawTitleSet& set, const DvdVobSpace& vobs, DvdTitle& title) {
    if (entry.TitleInSet < 1 || static_cast<std::size_t>(entry.TitleInSet) > set.Titles.size())
        throw std::runtime_error("the set has no title " + std::to_string(entry.TitleInSet) + " (it has " +
                                 std::to_string(set.Titles.size()) + ")");
    const std::vector<DvdPartOfTitle>& parts = set.Titles[entry.TitleInSet - 1];
    if (parts.empty()) throw std::runtime_error("the title has no chapters");
    const std::vector<int> chains = chainsPlayed(parts, set);
    std::vector<std::size_t> chainStart; // index in title.Cells of each played chain's first cell
    for (const int chain : chains) {
        checkChain(*set.Chains[chain - 1], chain);
        // Taken before the cells are appended: chains of 5 and 3 cells start at 0 and 5. Runs
        // parallel to chains.
        chainStart.push_back(title.Cells.size());
        appendCells(*set.Chains[chain - 1], chain, set.Standard, vobs, title.Cells);
    }
    // Each cell's start on the first angle's time line: every angle of a block starts with it.
    std::vector<Ticks> starts;
    Ticks time, blockStart;
    for (const DvdCell& cell : title.Cells) {
        // Angles of a block run side by side, so only the first one moves the time on. Durations
        // 10, 20, 20, 5 with angles 0, 1, 2, 0 give starts 0, 10, 10, 30 and a total of 35.
        if (cell.Angle <= 1) blockStart = time;
        starts.push_back(blockStart);
        if (playsAtFirstAngle(cell)) time += cell.Duration;
    }
    title.Duration = time;
    int lastChain = 0, lastProgram = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const auto [chain, program] = parts[k];
        const DvdRawChain& raw = *set.Chains[chain - 1];
        const std::string chapter = "chapter " + std::to_string(k + 1);
        if (program < 1 || static_cast<std::size_t>(program) > raw.ProgramMap.size())
            throw std::runtime_error(chapter + " names program " + std::to_string(program) + " of " + chainText(chain) +
                                     ", which has " + std::to_string(raw.ProgramMap.size()));
        // Programs must go up only within one chain; the first chapter on a new chain may name any
        // of its programs.
        if (chain == lastChain && program <= lastProgram)
            throw std::runtime_error(chapter + " goes back to program " + std::to_string(program) + " of " + chainText(chain) +
                                     ": the cells would play in a loop");
        lastChain = chain;
        lastProgram = program;
        // The search cannot fail, because chainsPlayed collected the chains from these same
        // chapters.
        const std::size_t played = static_cast<std::size_t>(std::find(chains.begin(), chains.end(), chain) - chains.begin());
        // The chain's first cell plus the program's cell, which counts from 1: a chain starting at
        // index 5 whose program begins at cell 3 gives starts[7].
        title.Chapters.push_back({static_cast<int>(k + 1), starts[chainStart[played] + raw.ProgramMap[program - 1] - 1]});
    }
    // Tracks and palette come from the first chain played, even when the title goes on into
    // others. There is one, since the chapters were found not to be empty.
    const DvdRawChain& first = *set.Chains[chains.front() - 1];
    std::string note;
    // The attributes come from the set and the controls from the chain; a stream needs both, so
    // the shorter list sets the limit.
    for (std::size_t i = 0; i < std::min(set.Audio.size(), first.AudioControl.size()); ++i) {
        if (auto track = dvdAudioTrack(static_cast<int>(i + 1), set.Audio[i], first.AudioControl[i], note)) title.Audio.push_back(*track);
        if (!note.empty()) title.Notes.push_back(set.IfoName + ": " + note);
    }
    for (std::size_t i = 0; i < std::min(set.Subpictures.size(), first.SubpictureControl.size()); ++i)
        if (auto track = dvdSubtitleTrack(static_cast<int>(i + 1), set.Subpictures[i], first.SubpictureControl[i], set.Wide))
            title.Subtitles.push_back(*track);
    title.Palette = dvdPaletteRgb(first.Palette);
}

} // namespace

DvdTitle buildDvdTitle(const DvdTitleEntry& entry, const DvdRawTitleSet& set, const DvdVobSpace* vobs,
                       const std::string& vobsProblem) {
    const auto header = [&] {
        DvdTitle title;
        title.Number = entry.Number;
        title.TitleSet = entry.TitleSet;
        title.TitleInSet = entry.TitleInSet;
        // At least 1, so that angle 1 can be asked of a title whose entry gives none.
        title.Angles = std::max(entry.Angles, 1);
        title.Standard = set.Standard;
        title.Wide = set.Wide;
        return title;
    };
    DvdTitle title = header();
    // Without VOB files no cell can get its byte ranges, so the tables are not read and only the
    // header is returned.
    if (!vobs) {
        title.Problem = vobsProblem;
        return title;
    }
    try {
        readTitle(entry, set, *vobs, title);
    } catch (const std::runtime_error& error) {
        // readTitle fills the title in place and may stop halfway. Starting again from the header
        // drops the partial cells, chapters and tracks.
        title = header();
        title.Problem = set.IfoName + ": title " + std::to_string(entry.Number) + " (the set's title " +
                        std::to_string(entry.TitleInSet) + "): " + error.what();
    }
    return title;
}

std::vector<DvdCell> cellsOfAngle(const DvdTitle& title, int angle) {
    if (angle < 1 || angle > title.Angles)
        throw std::runtime_error("title " + std::to_string(title.Number) + " has " + std::to_string(title.Angles) +
                                 (title.Angles == 1 ? " angle" : " angles") + ": there is no angle " + std::to_string(angle));
    std::vector<DvdCell> played;
    for (std::size_t i = 0; i < title.Cells.size(); ++i) {
        const DvdCell& cell = title.Cells[i];
        // A block ends at the last cell, or where the next cell is outside a block or opens
        // another at angle 1.
        const bool blockEnds = cell.Angle > 0 && (i + 1 == title.Cells.size() || title.Cells[i + 1].Angle <= 1);
        if (cell.Angle == 0 || cell.Angle == angle) played.push_back(cell);
        // The title may claim more angles than one of its blocks has. Angle 3 in a block of two
        // throws here, as otherwise that stretch would silently be missing.
        if (blockEnds && cell.Angle < angle)
            throw std::runtime_error("title " + std::to_string(title.Number) + "'s angle block ending at cell " +
                                     std::to_string(cell.Number) + " of chain " + std::to_string(cell.Chain) + " has " +
                                     std::to_string(cell.Angle) + " angles, not " + std::to_string(angle));
    }
    // Compares neighbours in the chosen list, not in the title, because the cell before it in the
    // title may belong to another angle. The first cell played has no predecessor and is left
    // unmarked.
    for (std::size_t i = 1; i < played.size(); ++i)
        played[i].NewTimeLine = played[i].VobId != played[i - 1].VobId || !played[i].Seamless;
    return played;
}

} // namespace korvath::disc
