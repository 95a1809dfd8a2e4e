// A child's output cut into lines: the same lines however the output is split into pieces, both
// line ends, the last line without one, and a line longer than the longest kept cut with a note
// of its length, at the limit and past it.

#include "ChildLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvath {
namespace {

std::vector<std::string> linesOf(const std::string& output, std::size_t pieceSize, std::size_t longest) {
    std::vector<std::string> lines;
    ChildLines cutter([&lines](const std::string& line) { lines.push_back(line); }, longest);
    for (std::size_t at = 0; at < output.size(); at += pieceSize) cutter.take(std::string_view(output).substr(at, pieceSize));
    cutter.finish();
    return lines;
}

TEST(ChildLines, TheSameLinesWhateverThePiecesAndCutPastTheLongest) {
    const struct Case {
        const char* What;
        std::string Output;
        std::vector<std::string> Lines;
    } cases[] = {
        {"both line ends", "one\ntwo\r\nthree\n", {"one", "two", "three"}},
        {"the last line without an end", "one\nlast", {"one", "last"}},
        {"empty lines", "\n\r\n\n", {"", "", ""}},
        {"at the longest", "12345678\nnext\n", {"12345678", "next"}},
        {"at the longest, with a Windows line end", "12345678\r\n", {"12345678"}},
        {"one past the longest", "123456789\nnext\n", {"12345678" + cutLineNote(9), "next"}},
        {"far past it, with no end", std::string(1000, 'x'), {std::string(8, 'x') + cutLineNote(1000)}},
    };
    for (const Case& c : cases)
        for (std::size_t pieceSize = 1; pieceSize <= c.Output.size(); ++pieceSize) {
            SCOPED_TRACE(std::string(c.What) + ", in pieces of " + std::to_string(pieceSize));
            ASSERT_EQ(linesOf(c.Output, pieceSize, 8), c.Lines);
        }
}

TEST(ChildLines, ALineOfFiftyMegabytesKeepsItsFirstMebibyte) {
    const std::size_t length = 50u << 20;
    const std::string piece(1 << 16, 'a');
    std::vector<std::string> lines;
    ChildLines cutter([&lines](const std::string& line) { lines.push_back(line); });
    for (std::size_t sent = 0; sent < length; sent += piece.size()) cutter.take(piece);
    cutter.take("\nafter\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(MaxChildLine, 'a') + cutLineNote(length));
    EXPECT_EQ(lines[1], "after");
    EXPECT_EQ(cutLineNote(length), " [line cut: 52428800 bytes in all]");
}

} // namespace
} // namespace korvath
