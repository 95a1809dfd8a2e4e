#include "TagScanner.h"

namespace korvath {

namespace {

constexpr std::string_view CDataOpen = "<![CDATA[";

} // namespace

void TagScanner::scan(std::span<const std::uint8_t> block) {
    for (const std::uint8_t byte : block) {
        if (State == ScanMode::Text) {
            if (byte != '<') continue; // the text between tags is not looked at
            State = ScanMode::Open;
        }
        // A run of line breaks, tabs and other control bytes becomes one blank.
        if (byte >= 0x20) Line += static_cast<char>(byte);
        else if (Line.back() != ' ') Line += ' ';
        if (State == ScanMode::Open || State == ScanMode::Bang) decideMode();
        if (tagEnds(byte)) endTag();
    }
}

// The first bytes after "<" tell the kind of tag.
void TagScanner::decideMode() {
    if (Line.size() < 2) return;
    if (State == ScanMode::Open) {
        State = Line[1] == '?' ? ScanMode::Instruction : Line[1] == '!' ? ScanMode::Bang : ScanMode::Element;
        if (State != ScanMode::Bang) return;
    }
    if (Line == "<!-" || Line == "<!") return;
    if (Line == "<!--") {
        State = ScanMode::Comment;
        return;
    }
    if (CDataOpen.starts_with(Line)) {
        if (Line.size() == CDataOpen.size()) State = ScanMode::CData;
        return;
    }
    State = ScanMode::Declaration;
}

// Whether this byte, already added to the line, is the tag's last.
bool TagScanner::tagEnds(std::uint8_t byte) {
    switch (State) {
    case ScanMode::Element:
    case ScanMode::Declaration:
        if (Quote != 0) {
            if (byte == static_cast<std::uint8_t>(Quote)) Quote = 0;
            return false;
        }
        // A quote opens a value only after "=" (with blanks between or not): elsewhere, as in
        // "<a b'c>", it is a stray byte of a broken tag.
        if (byte == '"' || byte == '\'') {
            std::size_t before = Line.size() - 1;
            while (before > 0 && Line[before - 1] == ' ') --before;
            if ((before > 0 && Line[before - 1] == '=') || State == ScanMode::Declaration) Quote = static_cast<char>(byte);
            return false;
        }
        if (State == ScanMode::Declaration && byte == '[') ++Brackets;
        if (State == ScanMode::Declaration && byte == ']' && Brackets > 0) --Brackets;
        return byte == '>' && Brackets == 0;
    case ScanMode::Comment:
        return byte == '>' && Line.size() >= 7 && Line.ends_with("-->");
    case ScanMode::CData:
        return byte == '>' && Line.size() >= CDataOpen.size() + 3 && Line.ends_with("]]>");
    case ScanMode::Instruction:
        return byte == '>' && Line.size() >= 4 && Line.ends_with("?>");
    default:
        return false;
    }
}

void TagScanner::endTag() {
    TagKind kind = TagKind::Start;
    switch (State) {
    case ScanMode::Comment: kind = TagKind::Comment; break;
    case ScanMode::CData: kind = TagKind::CData; break;
    case ScanMode::Instruction: kind = TagKind::Instruction; break;
    case ScanMode::Declaration: kind = TagKind::Declaration; break;
    default:
        if (Line.starts_with("</")) kind = TagKind::End;
        else if (Line.ends_with("/>")) kind = TagKind::Empty;
    }
    // A closing tag stands one level left of its content; stray ones stop at the left edge.
    if (kind == TagKind::End && Depth > 0) --Depth;
    Lines.add(kind, Depth, Line);
    if (kind == TagKind::Start) ++Depth;
    Line.clear();
    State = ScanMode::Text;
    Quote = 0;
    Brackets = 0;
}

} // namespace korvath
