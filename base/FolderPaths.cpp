/*
 * Works on the text of a path alone, without asking the file system, so the folder need not exist.
 */
#include "FolderPaths.h"

namespace korvath {

std::string fileNamePart(const std::string& path) {
    const auto end = path.find_last_of(FolderPartEnds);
    return end == std::string::npos ? path : path.substr(end + 1);
}

std::string folderPart(const std::string& path) {
    const auto end = path.find_last_of(FolderPartEnds);
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

std::string withFolderSeparator(const std::string& folder) {
    // On Windows "C:" does not end in one of FolderSeparators, so it becomes "C:\".
    if (folder.empty() || FolderSeparators.find(folder.back()) != std::string_view::npos) return folder;
    return folder + FolderSeparator;
}

} // namespace korvath
