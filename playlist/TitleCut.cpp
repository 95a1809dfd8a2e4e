/*
 * Finds the first line containing the base name, erases what stands before the nearest title tag
 * above it, then what follows the first closing tag. Where either tag is absent, the lines on that
 * side stay and the result is still true.
 */
#include "TitleCut.h"

#include "Attributes.h"

namespace korvath {

bool cutToTitle(std::vector<std::string>& lines, const std::string& evoBase) {
    std::size_t first = 0;
    while (first < lines.size() && lines[first].find(evoBase) == std::string::npos) ++first;
    if (first == 0 || first == lines.size()) return false;

    // "<TITLE " with its blank, so that a TitleSet tag does not match.
    for (std::size_t line = first; line-- > 0;) {
        if (upperAscii(lines[line]).find("<TITLE ") == std::string::npos) continue;
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(line));
        break;
    }
    for (std::size_t line = 1; line < lines.size(); ++line) {
        if (upperAscii(lines[line]).find("</TITLE") == std::string::npos) continue;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(line) + 1, lines.end());
        break;
    }
    return true;
}

} // namespace korvath
