#include "CliProcess.h"

namespace korvath::test {

std::vector<std::string> CliResult::outLines() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = Out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(Out.substr(start, end - start));
    return lines;
}

} // namespace korvath::test
