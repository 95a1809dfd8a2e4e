#pragma once
// The "XPL" page as data, and what the playlist reader keeps from one run to the next: the tag
// lines of the memo (mXPL), the tree (tvXPL), the title the tree shows and the media attribute
// tables. The window renders the lines and the tree as they stand here.

#include "MediaAttributes.h"
#include "PlaylistTree.h"
#include "TitleReader.h"

#include <optional>
#include <string>
#include <vector>

namespace korvath {

struct XplPage {
    std::vector<std::string> Lines;   // mXPL, one tag a line, indented by nesting
    PlaylistTree Tree = designTree(); // tvXPL
    // The title the tree shows (its chapters are what "Save chapters..." writes); kept, like
    // the tree, when a later run does not find its source in the playlist.
    std::optional<XplTitle> Title;
    bool TitleFound = false; // whether the last run found the source in the playlist
    MediaAttributes Tables;
};

} // namespace korvath
