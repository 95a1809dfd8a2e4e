#include "Attributes.h"

#include <limits>

namespace korvath {

namespace {

constexpr std::size_t ValueWindow = 255;

} // namespace

std::string upperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool AttrValue(std::string_view tag, std::string_view name, std::string& value) {
    const std::size_t at = upperAscii(tag).find(upperAscii(name));
    if (at == std::string::npos) return false;
    std::string_view window = tag.substr(at + name.size(), ValueWindow);
    if (const std::size_t equals = window.find('='); equals != std::string_view::npos) window.remove_prefix(equals + 1);
    if (const std::size_t quote = window.find('"'); quote != std::string_view::npos) window.remove_prefix(quote + 1);
    const std::size_t end = window.find('"');
    value = end == std::string_view::npos ? std::string() : std::string(window.substr(0, end));
    return true;
}

std::optional<std::int32_t> integerValue(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    if (at == text.size()) return std::nullopt;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    const std::int64_t number = negative ? -magnitude : magnitude;
    if (number > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(number);
}

std::int32_t AttrNumber(std::string_view tag, std::string_view name) {
    std::string text;
    AttrValue(tag, name, text);
    return integerValue(text).value_or(0);
}

} // namespace korvath
