/*
 * Opens a DVD as a DvdDisc: the folder is located, its IFO tables are read, and each entry of the
 * title table becomes one title in the same order. A title that cannot be made stays in the list
 * with its Problem, so the numbering holds. The disc is refused only when its tables are
 * incomplete or no title is usable. The default title is chosen last, as the choice needs the
 * finished list.
 */
#include "DvdDisc.h"

#include "DvdIfoTables.h"

#include <stdexcept>

namespace korvath::disc {

DvdDisc readDvdDisc(const std::string& input) {
    const DvdFolder folder = DvdFolder::locate(input);
    return dvdDiscOf(folder, readIfoTablesApart(folder));
}

DvdDisc dvdDiscOf(const DvdFolder& folder, const DvdIfoTables& tables) {
    DvdDisc disc;
    disc.VideoTsFolder = folder.videoTs();
    disc.NamedFile = folder.namedFile();
    disc.NamedTitleSet = folder.namedTitleSet();
    // Titles often share a title set, so its VOB space is built once and kept. A failure is kept
    // too, as nullopt with its reason beside it.
    std::map<int, std::optional<DvdVobSpace>> vobs;
    std::map<int, std::string> vobsProblems;
    for (const DvdTitleEntry& entry : tables.Titles) {
        const auto found = tables.Sets.find(entry.TitleSet);
        if (found == tables.Sets.end()) throw std::runtime_error("the tables of title set " + std::to_string(entry.TitleSet) + " are missing");
        const DvdTitleSetTables& set = found->second;
        // Unreadable tables spoil only the titles of this set; the others are still built.
        if (!set.Tables) {
            DvdTitle title;
            title.Number = entry.Number;
            title.TitleSet = entry.TitleSet;
            title.TitleInSet = entry.TitleInSet;
            title.Problem = set.Problem;
            disc.Titles.push_back(std::move(title));
            continue;
        }
        if (!vobs.contains(entry.TitleSet)) {
            try {
                vobs[entry.TitleSet] = DvdVobSpace::of(folder, entry.TitleSet);
            } catch (const std::runtime_error& error) {
                vobs[entry.TitleSet] = std::nullopt;
                vobsProblems[entry.TitleSet] = error.what();
            }
        }
        // A reference into the map, which outlives the call below that gets a pointer to the
        // space.
        const auto& space = vobs[entry.TitleSet];
        disc.Titles.push_back(buildDvdTitle(entry, *set.Tables, space ? &*space : nullptr, vobsProblems[entry.TitleSet]));
    }
    if (disc.Titles.empty()) throw std::runtime_error("\"" + folder.videoTs() + "VIDEO_TS.IFO\" lists no title");
    bool usable = false;
    for (const DvdTitle& title : disc.Titles) usable = usable || title.Problem.empty();
    if (!usable)
        throw std::runtime_error("no title of \"" + folder.videoTs() + "VIDEO_TS.IFO\" can be made: " + disc.Titles.front().Problem);
    // A named file no title plays still opens the disc; the choice says so when it is made.
    try {
        disc.DefaultTitle = chooseDvdTitle(disc, std::nullopt);
    } catch (const std::runtime_error&) {
        // The copy without the named file lets every title compete. At least one is usable, so
        // this second choice cannot throw, and disc itself keeps the name for later choices.
        DvdDisc whole = disc;
        whole.NamedFile.clear();
        disc.DefaultTitle = chooseDvdTitle(whole, std::nullopt);
    }
    return disc;
}

} // namespace korvath::disc
