#pragma once
// Cuts a playlist into tag lines, one tag a line, indented two blanks per level of nesting. A
// byte scanner, not an XML parser: it validates nothing, decodes no character set and never
// looks at the text between tags, so it reads alike what an XML parser accepts or rejects.
// Its state carries over from one block to the next, so a tag may span blocks.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvath {

class TagScanner {
public:
    void scan(std::span<const std::uint8_t> block);

    // Every tag line completed so far, in file order.
    const std::vector<std::string>& lines() const { return Lines; }
    std::vector<std::string> takeLines() { return std::move(Lines); }

private:
    void endTag();

    std::vector<std::string> Lines;
    std::string Line;
    int Depth = 0;
    bool InTag = false;
    int Previous = -1;       // the last byte read, -1 before the first
    int BeforePrevious = -1; // the one before it
};

} // namespace korvath
