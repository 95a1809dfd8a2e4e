// The title a job makes of a DVD (DvdDisc.h): built with or without libdvdread.

#include "DvdDisc.h"

#include "EntryNames.h"
#include "FolderPaths.h"

#include <algorithm>
#include <stdexcept>

namespace korvath::disc {

namespace {

// The named file's title set and, for a title VOB, whether a cell of the title lies in it.
bool playsNamedFile(const DvdTitle& title, const DvdDisc& disc) {
    // Compared in upper case on both sides, so the spelling on the disc does not matter.
    const std::string named = upperCase(fileNamePart(disc.NamedFile));
    if (title.TitleSet != disc.NamedTitleSet) return false;
    // An IFO file stands for its whole title set, so each title of the set qualifies without a
    // look at its cells.
    if (named.ends_with(".IFO")) return true;
    for (const DvdCell& cell : title.Cells)
        for (const SourceRange& range : cell.Ranges)
            if (upperCase(fileNamePart(range.Path)) == named) return true;
    return false;
}

} // namespace

std::size_t chooseDvdTitle(const DvdDisc& disc, std::optional<int> asked) {
    if (disc.Titles.empty()) throw std::runtime_error("the DVD in \"" + disc.VideoTsFolder + "\" has no title");
    if (asked) {
        if (*asked < 1 || static_cast<std::size_t>(*asked) > disc.Titles.size())
            throw std::runtime_error("the DVD has " + std::to_string(disc.Titles.size()) + " titles: there is no title " +
                                     std::to_string(*asked));
        // A title asked for by number is taken whatever file was named, but one that cannot be
        // made throws its own Problem instead of giving way to another.
        const DvdTitle& title = disc.Titles[static_cast<std::size_t>(*asked - 1)];
        if (!title.Problem.empty()) throw std::runtime_error(title.Problem);
        return static_cast<std::size_t>(*asked - 1);
    }
    std::optional<std::size_t> longest;
    std::string problem;
    for (std::size_t index = 0; index < disc.Titles.size(); ++index) {
        const DvdTitle& title = disc.Titles[index];
        if (!disc.NamedFile.empty() && !playsNamedFile(title, disc)) continue;
        if (!title.Problem.empty()) {
            // The first problem is kept for the case that no candidate is usable; it tells more
            // than the general message at the end.
            if (problem.empty()) problem = title.Problem;
            continue;
        }
        // Strictly longer, so the first of equally long titles wins.
        if (!longest || title.Duration > disc.Titles[*longest].Duration) longest = index;
    }
    if (longest) return *longest;
    if (!problem.empty()) throw std::runtime_error(problem);
    // Reached only when a file was named and it ruled out every title.
    throw std::runtime_error("no title of the DVD plays \"" + disc.NamedFile + "\"");
}

} // namespace korvath::disc
