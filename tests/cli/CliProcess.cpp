/*
 * Splits the collected stdout or stderr of a finished run into lines for the tests to compare.
 */
#include "CliProcess.h"

namespace korvath::test {

namespace {

// A line counts once its newline is there: "a\n\nb" gives "a" and "", and the unfinished "b" is
// left out.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

} // namespace

std::vector<std::string> CliResult::outLines() const { return linesOf(Out); }
std::vector<std::string> CliResult::errLines() const { return linesOf(Err); }

} // namespace korvath::test
