#include "DiscFolders.h"

#include "FolderPaths.h"

namespace korvath {

namespace {

// A disc's folder as the end of a folder part, with this system's separator.
std::string asFolderEnd(const char* name) { return std::string(name) + FolderSeparator; }

// `folder` with its last folder `from` replaced by the sibling `to`; nullopt when it does not end in `from`.
std::optional<std::string> sibling(const std::string& folder, const char* from, const char* to) {
    const std::string end = asFolderEnd(from);
    if (!folder.ends_with(end)) return std::nullopt;
    return folder.substr(0, folder.size() - end.size()) + asFolderEnd(to);
}

} // namespace

std::optional<std::string> playlistFolderBeside(const std::string& videoFolder) {
    return sibling(videoFolder, VideoFolderName, PlaylistFolderName);
}

std::optional<std::string> videoFolderBeside(const std::string& playlistFolder) {
    return sibling(playlistFolder, PlaylistFolderName, VideoFolderName);
}

} // namespace korvath
