#pragma once
// Cuts a playlist into tag lines, one tag a line, with its nesting depth. It reads the markup
// as XML does: a ">" inside a quoted attribute value does not end a tag; a comment, a CDATA
// section and a processing instruction run to their own end ("-->", "]]>", "?>") whatever they
// hold, and are lines of their own kind; the text between tags is never looked at. It validates
// nothing and decodes no character set. Its state carries over from one block to the next, so
// a tag may span blocks.

#include "TagLines.h"

#include <cstdint>
#include <span>
#include <string>

namespace korvath {

class TagScanner {
public:
    void scan(std::span<const std::uint8_t> block);

    // Every tag line completed so far, in file order. A tag still open at the end is no line.
    const TagLines& lines() const { return Lines; }
    TagLines takeLines() { return std::move(Lines); }

private:
    enum class ScanMode { Text, Open, Bang, Element, Comment, CData, Instruction, Declaration };

    void decideMode();
    bool tagEnds(std::uint8_t byte);
    void endTag();

    TagLines Lines;
    std::string Line;
    ScanMode State = ScanMode::Text;
    char Quote = 0;             // the quote an attribute value is open with, 0 outside one
    int Brackets = 0;           // "[" open in a declaration (a DOCTYPE's internal subset)
    int Depth = 0;
};

} // namespace korvath
