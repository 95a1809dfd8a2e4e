/*
 * Translates between the text of a --streams list and BoxRef values. parseStreamList cuts the list
 * at its commas, trims each entry and tries it first as a box name, then as a stream id; listName
 * goes the other way. Both parsers use the shared stream tables for the groups and their limits,
 * and fill the box only on success.
 */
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
    // Still a view into the caller's text, which must outlive it. Text of blanks alone ends up
    // empty.
    return text;
}

// Only text is folded to lower case, so prefix must already be lower case to match.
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
        // The limit on digits also keeps the number below small enough not to overflow an int.
        if (digits.empty() || digits.size() > static_cast<std::size_t>(group.Digits)) return false;
        int number = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            number = number * 10 + (c - '0');
        }
        // Outputs is a count, so the highest slot accepted is one less: with 16 outputs, 15 passes
        // and 16 does not.
        if (number >= group.Outputs) return false;
        box = {group.Group, number, std::nullopt};
        return true;
    }
    return false;
}

// Gives the value 0 to 15, or -1 for a character that is no hexadecimal digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const int lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// A stream by its id, in a slot that has a box: "e0", "bd:88", "fd:55".
bool parseStreamId(std::string_view entry, BoxRef& box) {
    CodeSpace space = CodeSpace::StreamId;
    if (startsWithFolded(entry, "bd:")) space = CodeSpace::SubStreamId;
    else if (startsWithFolded(entry, "fd:")) space = CodeSpace::StreamIdExtension;
    // Both prefixes are three characters long, so one substr serves either; an entry without a
    // prefix is taken whole as a PES stream id.
    const std::string_view hex = space == CodeSpace::StreamId ? entry : entry.substr(3);
    // The length is tested first, so both characters exist when they are read.
    if (hex.size() != 2 || hexDigit(hex[0]) < 0 || hexDigit(hex[1]) < 0) return false;
    // For "bd:88" this is 8 * 16 + 8 = 136, which is 0x88.
    const auto code = static_cast<std::uint8_t>(hexDigit(hex[0]) * 16 + hexDigit(hex[1]));
    const StreamCode* stream = findStreamCode(space, code);
    // A known code is still refused when its slot lies beyond the group's outputs, as no box could
    // take it.
    if (stream == nullptr || stream->slotOf(code) >= groupInfo(stream->Group).Outputs) return false;
    box = {stream->Group, stream->slotOf(code), StreamKey{space, code}};
    return true;
}

} // namespace

// Keeps the order of the list and any repeated entries. An empty entry is an error, so "e0,"
// throws for the nothing after its comma, and so does an empty list.
std::vector<BoxRef> parseStreamList(const std::string& list) {
    std::vector<BoxRef> boxes;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const std::string_view entry =
            trimmed(std::string_view(list).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        BoxRef box{};
        if (!parseEntry(entry, box) && !parseStreamId(entry, box))
            throw std::invalid_argument("\"" + std::string(entry) +
                                        "\" is not a stream box (video0, video1, audio00 ... audio15, sub00 ... sub31) "
                                        "or stream id (e0, c1, bd:88, fd:55)");
        boxes.push_back(box);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return boxes;
}

std::string listName(BoxRef box) {
    if (box.Stream) {
        const char* prefix = box.Stream->Space == CodeSpace::SubStreamId       ? "bd:"
                             : box.Stream->Space == CodeSpace::StreamIdExtension ? "fd:"
                                                                                 : "";
        static constexpr char Hex[] = "0123456789abcdef";
        // The high and the low four bits each pick a digit, so code 0x88 gives "88" and the
        // leading zero of a small code stays.
        return prefix + std::string{Hex[box.Stream->Code >> 4], Hex[box.Stream->Code & 15]};
    }
    return groupInfo(box.Group).ListName + slotNumber(box.Group, box.Box);
}

} // namespace korvath::cli
