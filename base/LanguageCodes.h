#pragma once
// Language codes as Matroska's legacy language elements hold them.

#include <string>
#include <string_view>

namespace korvath {

// The ISO 639-2/B code of a BCP 47 language subtag ("de" gives "ger"; a 3-letter code is kept,
// in lower case); "und" for one not in the table.
std::string legacyLanguageCode(std::string_view tag);

} // namespace korvath
