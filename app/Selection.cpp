#include "Selection.h"

#include "SourceNames.h"

#include <algorithm>
#include <cctype>

namespace korvath::app {

namespace {

// The disc's folders, compared case-sensitively: "hvdvd_ts" is no disc folder.
const std::string VideoFolder = discFolder("HVDVD_TS");
const std::string PlaylistFolder = discFolder("ADV_OBJ");

} // namespace

DropKind dropKind(const std::string& path) {
    const std::string name = fileNamePart(path);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return DropKind::Ignored;
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (extension == ".EVO" || extension == ".VOB") return DropKind::Source;
    if (extension == ".XPL") return DropKind::Playlist;
    return DropKind::Ignored;
}

// The playlist field always shows the disc's playlist name; the playlist names themselves
// change only for a source in a disc folder.
void Selection::sourceChanged(const std::string& sourceField) {
    SourceField = sourceField;
    EVOdir = folderPart(sourceField);
    SourceDialog.Folder = EVOdir;
    PlaylistField = PlaylistName;
    if (EVOdir.ends_with(VideoFolder)) {
        XPLdir = EVOdir.substr(0, EVOdir.size() - VideoFolder.size()) + PlaylistFolder;
        PlaylistDialog.Folder = XPLdir;
        XPLname = PlaylistName;
        PlaylistDialog.FileName = XPLname;
        PlaylistField = XPLdir + XPLname;
    }
}

void Selection::playlistChanged(const std::string& playlistField) {
    PlaylistField = playlistField;
    XPLname = fileNamePart(playlistField);
    XPLdir = folderPart(playlistField);
    if (XPLdir.ends_with(PlaylistFolder)) {
        EVOdir = XPLdir.substr(0, XPLdir.size() - PlaylistFolder.size()) + VideoFolder;
        SourceDialog.Folder = EVOdir;
    }
}

} // namespace korvath::app
