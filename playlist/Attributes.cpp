/*
 * Reads single attributes out of the text of one tag without building a document tree. attribute()
 * does the main work: it finds the end of the element name, steps through name and value pairs
 * from there, and decodes the value it was asked for. AttrValue() and AttrNumber() wrap it for
 * callers that want a default kept or a plain number. The functions share no state, and those that
 * return a string_view point into the caller's text, which has to outlive the result.
 */
#include "Attributes.h"

#include <limits>

namespace korvath {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// What ends a name in a tag: a blank, "=", "/", ">" or a quote.
bool endsName(char c) { return isBlank(c) || c == '=' || c == '/' || c == '>' || c == '"' || c == '\''; }

// Only a to z are folded, independent of the locale; bytes of UTF-8 sequences have to match
// exactly.
bool sameAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Expects a code point that characterReference() has accepted, as it checks neither surrogates nor
// the upper limit. 233 (0xE9) becomes C3 A9, and 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The code point of "#233" or "#xE9"; nullopt for anything else or a value that no character has.
std::optional<std::uint32_t> characterReference(std::string_view body) {
    if (body.size() < 2 || body[0] != '#') return std::nullopt;
    const bool hex = body[1] == 'x';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    // Eight digits, hex or decimal, fit in 32 bits, so the sum below cannot wrap round into a
    // valid value before the range check sees it. Leading zeros count towards the eight.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t code = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return code;
}

// Names stand without "&" and ";" and are compared with case, so "&AMP;" is left as text.
constexpr std::pair<std::string_view, char> NamedEntities[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
};

} // namespace

std::string upperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// Makes a single pass and never looks at its own output again: "&amp;lt;" gives "&lt;", not "<".
std::string decodeEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t amp = text.find('&', at);
        out.append(text.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at));
        if (amp == std::string_view::npos) break;
        const std::size_t semicolon = text.find(';', amp);
        // Entity names and references are short; a far ";" belongs to something else.
        const std::string_view body =
            semicolon == std::string_view::npos || semicolon - amp > 12 ? std::string_view() : text.substr(amp + 1, semicolon - amp - 1);
        bool decoded = false;
        for (const auto& [name, character] : NamedEntities)
            if (body == name) {
                out += character;
                decoded = true;
            }
        if (!decoded)
            if (const auto code = characterReference(body)) {
                appendUtf8(out, *code);
                decoded = true;
            }
        if (decoded) {
            at = semicolon + 1;
        } else {
            // Only the "&" is copied and the scan goes on right behind it, so an entity further
            // along is still found: "&foo &lt;" gives "&foo <".
            out += '&';
            at = amp + 1;
        }
    }
    return out;
}

// The result is a view into tag itself, never a copy; attribute() relies on this to work out where
// the name ends.
std::string_view elementName(std::string_view tag) {
    if (tag.empty() || tag[0] != '<') return {};
    tag.remove_prefix(1);
    if (!tag.empty() && tag[0] == '/') tag.remove_prefix(1);
    if (tag.empty() || tag[0] == '!' || tag[0] == '?') return {};
    std::size_t end = 0;
    while (end < tag.size() && !endsName(tag[end])) ++end;
    return tag.substr(0, end);
}

// Cuts at the last colon, so a name with several keeps only the final part.
std::string_view localName(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
    const std::string_view element = elementName(tag);
    if (element.empty()) return std::nullopt;
    // element lies inside tag, so the distance between the two pointers is its offset. The search
    // starts behind the name, which therefore cannot be taken for an attribute.
    std::size_t at = static_cast<std::size_t>(element.data() - tag.data()) + element.size();
    while (at < tag.size()) {
        while (at < tag.size() && (isBlank(tag[at]) || tag[at] == '/')) ++at;
        if (at >= tag.size() || tag[at] == '>') return std::nullopt;
        const std::size_t nameStart = at;
        while (at < tag.size() && !endsName(tag[at])) ++at;
        const std::string_view attrName = tag.substr(nameStart, at - nameStart);
        while (at < tag.size() && isBlank(tag[at])) ++at;
        if (attrName.empty()) { // a stray quote or "=": step over it
            ++at;
            continue;
        }
        // at already stands on the next name or the closing ">", so the loop carries on there
        // without skipping anything.
        if (at >= tag.size() || tag[at] != '=') continue; // a name without a value
        ++at;
        while (at < tag.size() && isBlank(tag[at])) ++at;
        if (at >= tag.size()) return std::nullopt;
        std::string_view value;
        if (tag[at] == '"' || tag[at] == '\'') {
            // Only the same kind of quote ends the value, so the other kind and ">" may occur
            // inside it.
            const std::size_t close = tag.find(tag[at], at + 1);
            if (close == std::string_view::npos) return std::nullopt; // the value never ends
            value = tag.substr(at + 1, close - at - 1);
            at = close + 1;
        } else { // unquoted, as careless writers do: up to the next blank
            const std::size_t start = at;
            while (at < tag.size() && !isBlank(tag[at]) && tag[at] != '>') ++at;
            value = tag.substr(start, at - start);
        }
        // The name is compared only after the value has been stepped over, so text in a value
        // cannot pass for an attribute: in <t a="b=1" b="2"> the value of b is "2". When a name
        // occurs twice, the first one wins. Entities are decoded after the value is cut out, so
        // &quot; does not end it.
        if (sameAsciiCase(attrName, name)) return decodeEntities(value);
    }
    return std::nullopt;
}

bool AttrValue(std::string_view tag, std::string_view name, std::string& value) {
    auto found = attribute(tag, name);
    if (!found) return false;
    // An attribute that is present but empty still counts as found and empties value.
    value = std::move(*found);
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
        // The limit is 2147483648, one above the largest positive value, so that -2147483648 can
        // be read; without a minus sign that number is turned down after the loop. Checking at
        // every digit also keeps a long run of digits from overflowing the 64-bit sum.
        if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    const std::int64_t number = negative ? -magnitude : magnitude;
    if (number > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(number);
}

// A real "0" and a missing or malformed attribute look alike here; use attribute() with
// integerValue() where the difference matters.
std::int32_t AttrNumber(std::string_view tag, std::string_view name) {
    return integerValue(attribute(tag, name).value_or("")).value_or(0);
}

} // namespace korvath
