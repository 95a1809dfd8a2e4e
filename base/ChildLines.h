#pragma once
// What a child program writes, cut into lines as it arrives; shared by the POSIX and the Windows
// runner, so both give the same lines. Each byte is looked at once, whatever the length of a
// line, and a line longer than MaxChildLine keeps only its beginning in memory: it is handed on
// cut, with a note of its length.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace korvath {

inline constexpr std::size_t MaxChildLine = std::size_t{1} << 20;

// The note a cut line ends with.
std::string cutLineNote(std::size_t length);

class ChildLines {
public:
    explicit ChildLines(std::function<void(const std::string&)> onLine, std::size_t longest = MaxChildLine);

    // Hands every line that `piece` ends ("\n" or "\r\n") to onLine; the rest waits for more.
    void take(std::string_view piece);
    // At the end of the output: the last line, when it has no line end.
    void finish();

private:
    void endLine();

    std::function<void(const std::string&)> OnLine;
    std::size_t Longest;
    std::string Line;         // the line so far, at most Longest bytes of it
    std::size_t Length = 0;   // its length so far
    bool EndsInReturn = false; // its last byte so far is "\r"
};

} // namespace korvath
