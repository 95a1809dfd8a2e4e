#pragma once
// The playlist's tree as plain data: top-level nodes with their captions and the captions of
// their children. The window renders it; nothing here knows a widget.

#include <string>
#include <vector>

namespace korvath {

struct TreeBranch {
    std::string Caption;
    std::vector<std::string> Items;
    bool operator==(const TreeBranch&) const = default;
};

using PlaylistTree = std::vector<TreeBranch>;

// The tree as the window is designed, before any playlist is read.
inline PlaylistTree designTree() {
    return {{"Video", {}}, {"Audio", {}}, {"Subpicture", {}}, {"Chapter", {}}};
}

// The five nodes a run that found its title starts from.
inline PlaylistTree emptyTitleTree() {
    return {{"Info", {}}, {"Video", {}}, {"Audio", {}}, {"Subtitle", {}}, {"Chapter", {}}};
}

} // namespace korvath
