#include "TagScanner.h"

#include <algorithm>

namespace korvath {

namespace {

constexpr const char* IndentUnit = "  ";
// Real playlists nest a dozen levels. A hostile one can open thousands of tags and then close
// them one by one; indenting every line by its full depth would then take memory growing with
// the square of the file's size. Deeper lines are indented as this depth.
constexpr int IndentDepthLimit = 100;

} // namespace

void TagScanner::scan(std::span<const std::uint8_t> block) {
    for (const std::uint8_t byte : block) {
        if (byte == '<') {
            InTag = true;
            ++Depth;
        }
        if (InTag) {
            // A run of line breaks, tabs and other control bytes becomes one blank.
            if (byte >= 0x20) Line += static_cast<char>(byte);
            else if (Line.empty() || Line.back() != ' ') Line += ' ';
        }
        // A closing tag stands one level left of its content.
        if (byte == '/' && Previous == '<') {
            Depth -= 2;
            Line.erase(0, 2);
        }
        if (byte == '>') endTag();
        BeforePrevious = Previous;
        Previous = byte;
    }
}

// Any ">" ends the line, in a tag or not, inside an attribute value too.
void TagScanner::endTag() {
    InTag = false;
    Lines.push_back(std::move(Line));
    Line.clear();
    // An empty-element tag, a processing instruction and a comment leave the depth unchanged.
    if (Previous == '/') --Depth;
    if (Previous == '?') --Depth;
    if (Previous == '-' && BeforePrevious == '-') --Depth;
    for (int level = 0; level < std::min(Depth, IndentDepthLimit); ++level) Line += IndentUnit;
}

} // namespace korvath
