/*
 * Sorts a dropped file by its extension and keeps the source and playlist choices in step. A
 * change to either field derives that side's folder, then looks from there for the other side's
 * folder on the disc. Callers must read PlaylistField back after sourceChanged, which replaces
 * whatever was typed there.
 */
#include "Selection.h"

#include "DiscFolders.h"
#include "DvdSource.h"
#include "FolderPaths.h"

#include <algorithm>
#include <cctype>

namespace korvath::app {

DropKind dropKind(const std::string& path) {
    const std::string name = fileNamePart(path);
    // The dot is sought in the file name alone, so one in a folder name doesn't count; for
    // "a.evo.txt" the last dot gives ".TXT", which is ignored.
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return DropKind::Ignored;
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (extension == ".EVO" || extension == ".VOB") return DropKind::Source;
    if (extension == ".XPL" || extension == ".IFO") return DropKind::Playlist;
    return DropKind::Ignored;
}

// The playlist field always shows the disc's playlist name; the playlist names themselves
// change only for a source in a disc folder.
void Selection::sourceChanged(const std::string& sourceField) {
    SourceField = sourceField;
    EVOdir = folderPart(sourceField);
    SourceDialog.Folder = EVOdir;
    // Outside a disc folder this bare name stays, while XPLdir and XPLname keep their earlier
    // values.
    PlaylistField = PlaylistName;
    if (const std::optional<std::string> playlistFolder = playlistFolderBeside(EVOdir)) {
        XPLdir = *playlistFolder;
        PlaylistDialog.Folder = XPLdir;
        XPLname = PlaylistName;
        PlaylistDialog.FileName = XPLname;
        PlaylistField = XPLdir + XPLname;
    } else if (const std::optional<std::string> ifo = disc::titleSetIfoOf(sourceField)) {
        // A DVD's VOB: its title set's IFO stands where a playlist would.
        XPLdir = EVOdir;
        PlaylistDialog.Folder = XPLdir;
        XPLname = fileNamePart(*ifo);
        PlaylistDialog.FileName = XPLname;
        PlaylistField = *ifo;
    }
}

void Selection::playlistChanged(const std::string& playlistField) {
    PlaylistField = playlistField;
    XPLname = fileNamePart(playlistField);
    XPLdir = folderPart(playlistField);
    // Without a video folder beside the playlist, EVOdir and the source dialog stay as they were.
    if (const std::optional<std::string> videoFolder = videoFolderBeside(XPLdir)) {
        EVOdir = *videoFolder;
        SourceDialog.Folder = EVOdir;
    }
}

} // namespace korvath::app
