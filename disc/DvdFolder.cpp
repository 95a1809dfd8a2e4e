/*
 * Settles which folder is the VIDEO_TS folder for a given path and indexes that folder's entries.
 * locate accepts a folder only if VIDEO_TS.IFO is found in it, keeps the title set and part when a
 * title set's own file was named, then lists the folder once. file answers from that index without
 * going back to the disk, so entries added later are not seen. Matching is done on upper-case
 * names, while the paths handed out keep the spelling on disc.
 */
#include "DvdFolder.h"

#include "EntryNames.h"
#include "FolderPaths.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace korvath::disc {

namespace {

namespace fs = std::filesystem;

bool holdsVideoManager(const fs::path& folder) { return !entryNamed(folder, "VIDEO_TS.IFO").empty(); }

// VTS_nn_k.VOB or VTS_nn_0.IFO: the title set nn and the part k.
struct TitleSetName {
    int Set = 0, Part = 0;
};
// The length test comes first because the digit tests index up to position 7. "VTS_03_2.VOB" gives
// set 3, part 2; "VTS_00_1.VOB" is refused because sets count from 1, and "VTS_03_1.IFO" because
// an IFO is part 0.
std::optional<TitleSetName> titleSetName(const std::string& upperCaseName) {
    const auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(upperCaseName[i])) != 0; };
    if (upperCaseName.size() != 12 || !upperCaseName.starts_with("VTS_") || upperCaseName[6] != '_' || !digit(4) ||
        !digit(5) || !digit(7))
        return std::nullopt;
    const TitleSetName name{(upperCaseName[4] - '0') * 10 + (upperCaseName[5] - '0'), upperCaseName[7] - '0'};
    if (name.Set < 1) return std::nullopt;
    if (upperCaseName.ends_with(".VOB")) return name;
    if (upperCaseName.ends_with(".IFO") && name.Part == 0) return name;
    return std::nullopt;
}

} // namespace

std::string titleSetFileName(int titleSet, int part, const char* extension) {
    const std::string set = std::to_string(titleSet);
    return "VTS_" + std::string(set.size() < 2 ? "0" : "") + set + "_" + std::to_string(part) + "." + extension;
}

DvdFolder DvdFolder::locate(const std::string& input) {
    std::error_code error;
    const fs::path path(input);
    if (!fs::exists(path, error)) throw std::runtime_error("\"" + input + "\" does not exist");
    fs::path folder;
    DvdFolder dvd;
    if (fs::is_directory(path, error)) {
        if (holdsVideoManager(path)) folder = path;
        else if (const std::string videoTs = entryNamed(path, "VIDEO_TS"); !videoTs.empty() && holdsVideoManager(videoTs)) folder = videoTs;
        else throw std::runtime_error("\"" + input + "\" holds no VIDEO_TS/VIDEO_TS.IFO");
    } else {
        const std::string name = upperCase(path.filename().string());
        const auto titleSet = titleSetName(name);
        if (name != "VIDEO_TS.IFO" && !titleSet)
            throw std::runtime_error("\"" + input + "\" is no DVD file (VIDEO_TS.IFO, VTS_nn_0.IFO or VTS_nn_k.VOB)");
        // A bare file name has an empty parent path, which could not be searched or listed; "."
        // stands for the current folder.
        folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
        if (!holdsVideoManager(folder)) throw std::runtime_error("\"" + folder.string() + "\" holds no VIDEO_TS.IFO");
        if (titleSet) {
            dvd.Named = input;
            dvd.NamedSet = titleSet->Set;
            dvd.NamedPart = name.ends_with(".IFO") ? 0 : titleSet->Part;
        }
    }
    dvd.Folder = withFolderSeparator(folder.string());
    // With the error code, a folder that cannot be opened gives an empty listing instead of an
    // exception, and file then finds nothing.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const std::string key = upperCase(name);
        // The name as written first: a folder may hold both spellings.
        if (!dvd.Files.contains(key) || name == key) dvd.Files[key] = name;
    }
    return dvd;
}

std::optional<std::string> DvdFolder::file(const std::string& upperCaseName) const {
    // The key is compared as it stands, so the caller must pass it in upper case.
    const auto found = Files.find(upperCaseName);
    if (found == Files.end()) return std::nullopt;
    return Folder + found->second;
}

} // namespace korvath::disc
