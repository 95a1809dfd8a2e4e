/*
 * Derives track flags from a free-text description. The text is split into lower-case words, and
 * each is matched on its own or with the word after it. Matches add up, so "English SDH
 * commentary" sets both HearingImpaired and Commentary.
 */
#include "TrackFlags.h"

#include <cctype>
#include <string>
#include <vector>

namespace korvath::mkv {

namespace {

// A description's words in lower case; anything but letters and digits separates them.
std::vector<std::string> lowerWords(std::string_view text) {
    // The list starts with one empty word so that back() is valid at once; the last entry is the
    // word being built. "Director's cut" gives "director", "s" and "cut".
    std::vector<std::string> words(1);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte)) words.back() += static_cast<char>(std::tolower(byte));
        else if (!words.back().empty()) words.emplace_back();
    }
    // Empty text or a separator at the end leaves an open empty word, which is dropped.
    if (words.back().empty()) words.pop_back();
    return words;
}

bool startsWithAny(const std::string& word, std::initializer_list<std::string_view> stems) {
    for (const std::string_view stem : stems)
        if (word.starts_with(stem)) return true;
    return false;
}

} // namespace

TrackFlags flagsFromDescription(std::string_view description) {
    TrackFlags flags;
    const std::vector<std::string> words = lowerWords(description);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // The last word gets an empty successor, which matches no two-word term.
        const std::string next = i + 1 < words.size() ? words[i + 1] : std::string();
        // "Commentary", "Director's commentary", "Kommentar", "Commentaire", "Commento".
        if (startsWithAny(word, {"comment", "kommentar"})) flags.Commentary = true;
        // Whole words are compared, so "accent" does not count as "cc". A hyphen separates words,
        // so "hearing-impaired" matches like "hearing impaired".
        if (word == "sdh" || word == "hoh" || word == "cc" || (word == "hearing" && next == "impaired"))
            flags.HearingImpaired = true;
        if (word == "forced") flags.Forced = true;
        if (word == "original") flags.Original = true;
        if ((word == "visually" || word == "visual") && next == "impaired") flags.VisuallyImpaired = true;
    }
    return flags;
}

} // namespace korvath::mkv
