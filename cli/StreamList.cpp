#include "StreamList.h"

#include <stdexcept>
#include <string_view>

namespace korvath::cli {

namespace {

struct ListPrefix {
    std::string_view Prefix;
    StreamGroup Group;
    std::size_t Digits;
    int Boxes;
};

// The boxes that can get an output.
constexpr ListPrefix Prefixes[] = {
    {"video", StreamGroup::Video, 1, 2},
    {"audio", StreamGroup::Audio, 2, 16},
    {"sub", StreamGroup::Subpicture, 2, 16},
};

bool parseEntry(std::string_view entry, BoxRef& box) {
    for (const ListPrefix& prefix : Prefixes) {
        if (!entry.starts_with(prefix.Prefix)) continue;
        const std::string_view digits = entry.substr(prefix.Prefix.size());
        if (digits.size() != prefix.Digits) return false;
        int number = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            number = number * 10 + (c - '0');
        }
        if (number >= prefix.Boxes) return false;
        box = {prefix.Group, number};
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
        const std::string_view entry = std::string_view(list).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        BoxRef box{};
        if (!parseEntry(entry, box))
            throw std::invalid_argument("\"" + std::string(entry) + "\" is not a stream box (video0, video1, audio00 ... audio15, sub00 ... sub15)");
        boxes.push_back(box);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return boxes;
}

std::string listName(BoxRef box) {
    for (const ListPrefix& prefix : Prefixes) {
        if (prefix.Group != box.Group) continue;
        const std::string number = std::to_string(box.Box);
        return std::string(prefix.Prefix) + std::string(prefix.Digits > number.size() ? prefix.Digits - number.size() : 0, '0') + number;
    }
    return {};
}

} // namespace korvath::cli
