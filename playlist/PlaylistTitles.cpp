/*
 * Locates titles as half-open line ranges and picks the one to read, by number or by the source it
 * plays. The ranges index the same TagLines they were found in, so both must be passed on
 * together. Results are positions in the title list, counted from 0, while the user's title
 * numbers count from 1.
 */
#include "PlaylistTitles.h"

#include "Attributes.h"

#include <stdexcept>

namespace korvath {

namespace {

bool isTitleTag(const TagLines& lines, std::size_t line, bool closing) {
    const TagKind kind = lines.kind(line);
    if (closing ? kind != TagKind::End : kind != TagKind::Start && kind != TagKind::Empty) return false;
    return localName(elementName(lines.text(line))) == "Title";
}

} // namespace

std::vector<TitleSpan> findTitles(const TagLines& lines) {
    std::vector<TitleSpan> titles;
    std::optional<std::size_t> open;
    // A title still open ends at its closing tag, at the next title's start, or at the end.
    const auto closeOpen = [&](std::size_t end) {
        // Does nothing when no title is open, so callers need not check.
        if (open) titles.push_back({*open, end});
        open.reset();
    };
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (open && isTitleTag(lines, line, true)) {
            closeOpen(line + 1);
        } else if (isTitleTag(lines, line, false)) {
            closeOpen(line);
            if (lines.kind(line) == TagKind::Empty) titles.push_back({line, line + 1});
            else open = line;
        }
    }
    closeOpen(lines.size());
    return titles;
}

std::string srcBaseName(std::string_view src) {
    // The folder goes first, so a dot in a folder name cannot be taken for the extension's.
    if (const std::size_t slash = src.find_last_of("/\\"); slash != std::string_view::npos) src.remove_prefix(slash + 1);
    if (const std::size_t dot = src.rfind('.'); dot != std::string_view::npos) src = src.substr(0, dot);
    return std::string(src);
}

std::optional<std::size_t> titlePlaying(const TagLines& lines, const std::vector<TitleSpan>& titles,
                                        const std::string& evoBase) {
    // An empty name would otherwise match a src that ends in a slash, whose base name is empty
    // too.
    if (evoBase.empty()) return std::nullopt;
    for (std::size_t title = 0; title < titles.size(); ++title)
        for (std::size_t line = titles[title].First; line < titles[title].End; ++line) {
            if (!isElement(lines.kind(line)) || lines.kind(line) == TagKind::End) continue;
            const auto src = attribute(lines.text(line), "src");
            if (src && srcBaseName(*src) == evoBase) return title;
        }
    return std::nullopt;
}

std::optional<std::size_t> titleToRead(const TagLines& lines, const std::vector<TitleSpan>& titles,
                                       std::optional<std::size_t> number, const std::string& evoBase,
                                       const std::string& playlistName) {
    if (!number) return titlePlaying(lines, titles, evoBase);
    if (*number < 1 || *number > titles.size())
        throw std::runtime_error("\"" + playlistName + "\" has " + std::to_string(titles.size()) +
                                 " titles: there is no title " + std::to_string(*number));
    // The range check above keeps this from wrapping below 0; with no titles at all, every number
    // has already thrown.
    return *number - 1;
}

} // namespace korvath
