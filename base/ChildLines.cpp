/*
 * Scans the buffer once and erases the consumed front in one step at the end: "a\r\nb" hands on
 * "a" and leaves "b".
 */
#include "ChildLines.h"

namespace korvath {

void takeChildLines(std::string& pending, const std::function<void(const std::string&)>& onLine) {
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = pending.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (onLine) onLine(line);
    }
    pending.erase(0, start);
}

} // namespace korvath
