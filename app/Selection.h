#pragma once
// The source and playlist fields and what follows from them: the folders the two file dialogs
// open in, by the disc's layout (DiscFolders.h). Choosing a source in a disc folder fills in the
// disc's playlist (for a VOB in a VIDEO_TS folder, its title set's IFO); choosing a playlist in a disc folder points the source dialog at the disc's
// video objects.

#include "DiscFolders.h"

#include <string>

namespace korvath::app {

// What a file-open dialog keeps between uses: the folder it opens in and its last file name.
struct DialogMemory {
    std::string Folder;
    std::string FileName;
};

enum class DropKind { Source, Playlist, Ignored };

// By the dropped file's extension, in any case: .EVO and .VOB are sources, .XPL a playlist and
// .IFO a DVD's tables, read in its place.
DropKind dropKind(const std::string& path);

class Selection {
public:
    // EVOadj: the source field was given this text.
    void sourceChanged(const std::string& sourceField);
    // XPLadj: the playlist field was given this text.
    void playlistChanged(const std::string& playlistField);

    bool readXplEnabled() const { return !XPLname.empty(); }

    std::string SourceField;
    std::string PlaylistField;
    std::string EVOdir; // folders keep their trailing separator
    std::string XPLdir;
    std::string XPLname;
    DialogMemory SourceDialog;
    DialogMemory PlaylistDialog;
};

} // namespace korvath::app
