#pragma once
// Cuts the tag lines of a playlist down to the title that plays a source: from the Title tag
// nearest above the first line naming the source's base name to the first closing Title tag.

#include <string>
#include <vector>

namespace korvath {

// False, and the lines untouched, when no line names `evoBase` or only line 0 does (an empty
// base name counts as found in line 0). When several titles play the same source, the first
// reference in the file decides.
bool cutToTitle(std::vector<std::string>& lines, const std::string& evoBase);

} // namespace korvath
