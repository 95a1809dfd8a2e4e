#include "StreamList.h"

#include <cctype>
#include <stdexcept>
#include <string_view>

namespace korvath::cli {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool startsWithFolded(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// A box that can get an output: the group's list name in any case, and its slot number with
// at most as many digits as box names show it ("audio3" and "audio03" alike).
bool parseEntry(std::string_view entry, BoxRef& box) {
    for (const StreamGroupInfo& group : StreamGroups) {
        if (!startsWithFolded(entry, group.ListName)) continue;
        const std::string_view digits = entry.substr(std::string_view(group.ListName).size());
        if (digits.empty() || digits.size() > static_cast<std::size_t>(group.Digits)) return false;
        int number = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            number = number * 10 + (c - '0');
        }
        if (number >= group.Outputs) return false;
        box = {group.Group, number};
        return true;
    }
    return false;
}

} // namespace

std::vector<BoxRef> parseStreamList(const std::string& list) {
    std::vector<BoxRef> boxes;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const std::string_view entry =
            trimmed(std::string_view(list).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        BoxRef box{};
        if (!parseEntry(entry, box))
            throw std::invalid_argument("\"" + std::string(entry) + "\" is not a stream box (video0, video1, audio00 ... audio15, sub00 ... sub15)");
        boxes.push_back(box);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return boxes;
}

std::string listName(BoxRef box) { return groupInfo(box.Group).ListName + slotNumber(box.Group, box.Box); }

} // namespace korvath::cli
