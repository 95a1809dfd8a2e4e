/*
 * Cuts output arriving in pieces of any size into lines; Line, Length and EndsInReturn carry an
 * unfinished line from one take() to the next.
 */
#include "ChildLines.h"

#include <algorithm>
#include <utility>

namespace korvath {

std::string cutLineNote(std::size_t length) {
    return " [line cut: " + std::to_string(length) + " bytes in all]";
}

ChildLines::ChildLines(std::function<void(const std::string&)> onLine, std::size_t longest)
    : OnLine(std::move(onLine)), Longest(longest) {}

void ChildLines::take(std::string_view piece) {
    while (!piece.empty()) {
        const std::size_t end = piece.find('\n');
        const std::string_view part = piece.substr(0, end);
        Line.append(part.substr(0, Longest - std::min(Longest, Line.size())));
        Length += part.size();
        // An empty part leaves the flag alone, so a "\r" ending one piece still counts when the
        // next begins with "\n".
        if (!part.empty()) EndsInReturn = part.back() == '\r';
        if (end == std::string_view::npos) return;
        endLine();
        piece.remove_prefix(end + 1);
    }
}

void ChildLines::finish() {
    if (Length > 0) endLine();
}

void ChildLines::endLine() {
    if (EndsInReturn) {
        if (Length <= Longest) Line.pop_back(); // else it was never kept
        --Length;
    }
    // Compared after the "\r" is taken off: exactly Longest bytes plus "\r\n" get no note.
    if (Length > Longest) Line += cutLineNote(Length);
    if (OnLine) OnLine(Line);
    Line.clear();
    Length = 0;
    EndsInReturn = false;
}

} // namespace korvath
