#include "SystemLocale.h"

namespace korvath {

std::string withoutTimeZone(const std::string& pattern) {
    std::string out;
    bool quoted = false;
    for (const char c : pattern) {
        if (c == '\'') quoted = !quoted;
        if (quoted || c != 't') out += c;
    }
    // A bracket pair that held only the time zone goes with it: "H:mm:ss (t)".
    for (const char* emptied : {"()", "[]"})
        if (const auto at = out.find(emptied); at != std::string::npos) out.erase(at, 2);
    // The blanks that stood beside the field, and the punctuation that joined it to the rest:
    // "HH:mm:ss, t" is "HH:mm:ss".
    for (std::size_t at; (at = out.find("  ")) != std::string::npos;) out.erase(at, 1);
    constexpr const char* Joiners = " ,;-";
    const auto first = out.find_first_not_of(Joiners);
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(Joiners) - first + 1);
}

// Windows writes the day-half marker as "tt" (AM) or "t" (A); the formatter has one form of it,
// "AP", and takes "t" for the time zone. Quoted text is kept as it is.
std::string fromWindowsTimePattern(const std::string& pattern) {
    std::string out;
    bool quoted = false;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char c = pattern[at];
        if (c == '\'') quoted = !quoted;
        if (quoted || c != 't') {
            out += c;
            continue;
        }
        while (at + 1 < pattern.size() && pattern[at + 1] == 't') ++at;
        out += "AP";
    }
    return out;
}

} // namespace korvath
