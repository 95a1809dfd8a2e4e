/*
 * Appends tag texts to one string and gets a line's text back as the span from its start to the
 * next entry's start, or to the string's end for the last line. The views returned point into that
 * string, so a later add can invalidate them.
 */
#include "TagLines.h"

#include <algorithm>

namespace korvath {

void TagLines::add(TagKind kind, int depth, std::string_view text) {
    // Begin is the length before the append, so this must come first.
    Entries.push_back({static_cast<std::uint32_t>(Text.size()),
                       static_cast<std::uint8_t>(std::clamp(depth, 0, IndentDepthLimit)), kind});
    Text += text;
}

std::string_view TagLines::text(std::size_t line) const {
    const std::size_t end = line + 1 < Entries.size() ? Entries[line + 1].Begin : Text.size();
    return std::string_view(Text).substr(Entries[line].Begin, end - Entries[line].Begin);
}

std::string TagLines::shown(std::size_t line) const {
    std::string out(2 * static_cast<std::size_t>(Entries[line].Depth), ' ');
    out += text(line);
    return out;
}

std::vector<std::string> TagLines::shownLines(std::size_t first, std::size_t end) const {
    std::vector<std::string> out;
    end = std::min(end, size());
    for (std::size_t line = first; line < end; ++line) out.push_back(shown(line));
    return out;
}

} // namespace korvath
