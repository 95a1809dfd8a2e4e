#pragma once
// Attribute lookups on the text of one tag. They are plain substring searches, not XML: the
// first occurrence of the name counts wherever it stands, even inside a longer attribute name
// or inside another attribute's value, and only the 255 characters after it are looked at.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvath {

// ASCII letters upper-cased; other bytes as they are.
std::string upperAscii(std::string_view text);

// When `name` occurs in `tag` (ASCII case-insensitive), `value` receives the text between the
// first double quotes after the first "=" that follow it, within 255 characters; a value cut
// off by that window is empty. When it does not occur, `value` is left as it was and the
// result is false.
bool AttrValue(std::string_view tag, std::string_view name, std::string& value);

// A signed 32-bit integer: leading blanks and a sign, then decimal digits up to the end.
// Anything else, or a value out of range, is no integer.
std::optional<std::int32_t> integerValue(std::string_view text);

// AttrValue into an empty text, as an integer; 0 when absent, empty or not an integer.
std::int32_t AttrNumber(std::string_view tag, std::string_view name);

} // namespace korvath
