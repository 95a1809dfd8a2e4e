/*
 * Picks the file a job starts from by listing one folder and letting candidates compete by size.
 * Each file is tested by its upper-cased name and offered to one of three running bests: split
 * pairs, single EVOs, DVD title sets. Kind outranks size in the final choice, so a small pair
 * beats a huge single EVO.
 */
#include "LoneFeature.h"

#include "DiscTitles.h"
#include "EntryNames.h"
#include "FolderPaths.h"
#include "SourceNames.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace korvath {

namespace {

namespace fs = std::filesystem;

std::uintmax_t sizeOf(const std::string& path) {
    // On failure file_size returns the largest uintmax_t, which would win each comparison, so an
    // error counts as 0 bytes.
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

struct Candidate {
    std::string Path;
    std::uintmax_t Bytes = 0;
    std::string Why;
};

// The files of the folder, in name order, regular files only.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // A folder that cannot be opened gives an end iterator, hence an empty list.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error)) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The video objects' folder: HVDVD_TS or VIDEO_TS in any letter case, else the folder itself.
fs::path videoFolderIn(const fs::path& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = upperCase(entry.path().filename().string());
        if ((name == "HVDVD_TS" || name == "VIDEO_TS") && entry.is_directory(error)) return entry.path();
    }
    return folder;
}

void keepLarger(std::optional<Candidate>& best, Candidate candidate) {
    // Strictly larger: on equal sizes the earlier one stays, which the sorted list makes the first
    // by name.
    if (!best || candidate.Bytes > best->Bytes) best = std::move(candidate);
}

} // namespace

std::optional<LoneFeature> loneFeature(const std::string& folder) {
    const std::vector<std::string> files = filesIn(videoFolderIn(folder));
    std::optional<Candidate> pair, largest, titleSet;
    for (const std::string& path : files) {
        const std::string name = fileNamePart(path), key = upperCase(name);
        if (key.ends_with(".EVO")) {
            const std::string second = secondPartPath(path);
            if (namesFirstOfPair(name) && fileExists(second))
                keepLarger(pair, {path, sizeOf(path) + sizeOf(second),
                                  name + " with " + fileNamePart(second) + ", the feature split over two files"});
            // The first file of a pair competes here too, with its own size alone.
            keepLarger(largest, {path, sizeOf(path), name + ", the largest EVO file"});
        } else if (key.size() == 12 && key.starts_with("VTS_") && key.ends_with("_1.VOB")) {
            std::uintmax_t bytes = 0;
            const std::vector<std::string> parts = titleSetParts(path);
            for (const std::string& part : parts) bytes += sizeOf(part);
            keepLarger(titleSet, {path, bytes, "the title set of " + name + " (" + std::to_string(parts.size()) +
                                                   " files), the longest"});
        }
    }
    const std::optional<Candidate>& chosen = pair ? pair : largest ? largest : titleSet;
    if (!chosen) return std::nullopt;
    return LoneFeature{chosen->Path, chosen->Why};
}

} // namespace korvath
