#pragma once
// The attributes of one tag, read as XML writes them: a whole attribute name (ASCII letter case
// ignored, a namespace prefix kept as part of the name), "=" with blanks around it or not, the
// value between double or single quotes, and the entities in it decoded (&amp; &lt; &gt; &quot;
// &apos; and numeric character references, written out as UTF-8).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvath {

// ASCII letters upper-cased; other bytes as they are.
std::string upperAscii(std::string_view text);

// The five named entities and &#N; / &#xH; decoded; anything else, an unknown name or a number
// that is no Unicode scalar value included, is kept as it stands.
std::string decodeEntities(std::string_view text);

// The element name of a tag's text ("<xpl:Title a='1'>" gives "xpl:Title", "</Title>" gives
// "Title"); empty for a comment, CDATA section, processing instruction or declaration.
std::string_view elementName(std::string_view tag);
// The name without its namespace prefix: "xpl:Title" gives "Title".
std::string_view localName(std::string_view name);

// The decoded value of the attribute `name` of a tag's text; nullopt when the tag has no such
// attribute. Values of other attributes are never searched.
std::optional<std::string> attribute(std::string_view tag, std::string_view name);

// When `tag` has the attribute, `value` receives it and the result is true; otherwise `value`
// is left as it was.
bool AttrValue(std::string_view tag, std::string_view name, std::string& value);

// A signed 32-bit integer: leading blanks and a sign, then decimal digits up to the end.
// Anything else, or a value out of range, is no integer.
std::optional<std::int32_t> integerValue(std::string_view text);

// The attribute as an integer; 0 when absent, empty or not an integer.
std::int32_t AttrNumber(std::string_view tag, std::string_view name);

} // namespace korvath
