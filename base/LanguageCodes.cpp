/*
 * Turns a language subtag into a three-letter code by lower-casing a copy and then scanning a
 * small fixed table from two-letter codes.
 */
#include "LanguageCodes.h"

#include <cctype>
#include <utility>

namespace korvath {

namespace {

// ISO 639-1 to ISO 639-2/B, for the languages discs are made in.
constexpr std::pair<std::string_view, std::string_view> LegacyCodes[] = {
    {"ar", "ara"}, {"bg", "bul"}, {"ca", "cat"}, {"cs", "cze"}, {"da", "dan"}, {"de", "ger"}, {"el", "gre"},
    {"en", "eng"}, {"es", "spa"}, {"et", "est"}, {"fi", "fin"}, {"fr", "fre"}, {"he", "heb"}, {"hi", "hin"},
    {"hr", "hrv"}, {"hu", "hun"}, {"id", "ind"}, {"is", "ice"}, {"it", "ita"}, {"ja", "jpn"}, {"ko", "kor"},
    {"lt", "lit"}, {"lv", "lav"}, {"ms", "may"}, {"nl", "dut"}, {"no", "nor"}, {"pl", "pol"}, {"pt", "por"},
    {"ro", "rum"}, {"ru", "rus"}, {"sk", "slo"}, {"sl", "slv"}, {"sr", "srp"}, {"sv", "swe"}, {"th", "tha"},
    {"tr", "tur"}, {"uk", "ukr"}, {"vi", "vie"}, {"zh", "chi"},
};

} // namespace

std::string legacyLanguageCode(std::string_view tag) {
    std::string key(tag);
    // The table's keys are lower case, so "DE" has to become "de" to match; the cast keeps tolower
    // defined for bytes above 127.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Not checked against the table: "fra" stays "fra" and does not become "fre".
    if (key.size() == 3) return key;
    for (const auto& [two, three] : LegacyCodes)
        if (two == key) return std::string(three);
    // Also reached by an empty tag and by a whole tag such as "de-DE", since only the bare subtag
    // matches.
    return "und";
}

} // namespace korvath
