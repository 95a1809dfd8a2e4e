#pragma once
// The tag lines of a playlist, kept compactly: the texts one after another in one string, and
// per line where it starts, its kind and its nesting depth. A hostile playlist of a million
// tiny tags then costs a few times its size, not a string per line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvath {

enum class TagKind : std::uint8_t {
    Start,       // <Title ...>
    End,         // </Title>
    Empty,       // <Video .../>
    Comment,     // <!-- ... -->
    CData,       // <![CDATA[ ... ]]>
    Instruction, // <?xml ...?>
    Declaration, // <!DOCTYPE ...>
};

// Whether a line is an element's tag (start, end or empty), the only lines whose names and
// attributes mean anything; comments, CDATA, instructions and declarations are shown only.
constexpr bool isElement(TagKind kind) {
    return kind == TagKind::Start || kind == TagKind::End || kind == TagKind::Empty;
}

class TagLines {
public:
    // Real playlists nest a dozen levels; deeper lines are indented as this depth.
    static constexpr int IndentDepthLimit = 100;

    void add(TagKind kind, int depth, std::string_view text);

    std::size_t size() const { return Entries.size(); }
    bool empty() const { return Entries.empty(); }
    std::string_view text(std::size_t line) const;
    TagKind kind(std::size_t line) const { return Entries[line].Kind; }
    int depth(std::size_t line) const { return Entries[line].Depth; }
    // The line as the memo shows it: two blanks per level of nesting, then the tag's text.
    std::string shown(std::size_t line) const;
    // Lines [first, end) as the memo shows them.
    std::vector<std::string> shownLines(std::size_t first, std::size_t end) const;

private:
    struct Entry {
        std::uint32_t Begin;
        std::uint8_t Depth;
        TagKind Kind;
    };
    std::string Text;
    std::vector<Entry> Entries;
};

} // namespace korvath
