#include "Formatter.h"

#include <charconv>
#include <cmath>

namespace korvath {

Formatter::Formatter(std::string timePattern, std::string decimalSeparator)
    : TimePattern(std::move(timePattern)), DecimalSeparator(std::move(decimalSeparator)) {}

namespace {

std::string padded(long value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

std::size_t runLength(const std::string& pattern, std::size_t at) {
    std::size_t end = at;
    while (end < pattern.size() && pattern[end] == pattern[at]) ++end;
    return end - at;
}

} // namespace

std::string Formatter::duration(double days) const {
    constexpr long long MsPerDay = 86400000LL;
    long long ms = std::llround(days * static_cast<double>(MsPerDay)) % MsPerDay;
    if (ms < 0) ms += MsPerDay;
    const long hours = static_cast<long>(ms / 3600000);
    const long minutes = static_cast<long>(ms / 60000 % 60);
    const long seconds = static_cast<long>(ms / 1000 % 60);
    const bool twelveHour = TimePattern.find_first_of("Aa") != std::string::npos;

    std::string out;
    // The time zone is left out together with the separator that joins it to the rest ("h:mm:ss
    // AP, t" shows "0:00:41 AM"): separators are held back until the next field shows.
    std::string separator;
    bool zoneDropped = false;
    const auto field = [&](const std::string& text) {
        if (!zoneDropped) out += separator;
        separator.clear();
        zoneDropped = false;
        out += text;
    };
    for (std::size_t i = 0; i < TimePattern.size();) {
        const char c = TimePattern[i];
        const std::size_t run = runLength(TimePattern, i);
        if (c == '\'') { // quoted text; '' is a quote
            std::size_t end = TimePattern.find('\'', i + 1);
            if (end == i + 1) { separator += '\''; i += 2; continue; }
            if (end == std::string::npos) end = TimePattern.size();
            field(TimePattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const std::size_t width = run >= 2 ? 2 : 1;
        switch (c) {
        case 'h': {
            long h = hours;
            if (twelveHour) { h %= 12; if (h == 0) h = 12; }
            field(padded(h, width));
            break;
        }
        case 'H': field(padded(hours, width)); break;
        case 'm': field(padded(minutes, width)); break;
        case 's': field(padded(seconds, width)); break;
        case 'z': break; // durations are shown without milliseconds
        case 't': // a duration has no time zone
            separator.clear();
            zoneDropped = true;
            break;
        case 'A':
        case 'a': { // "AP", "ap", "A" or "a": the day-half marker
            field(c == 'A' ? (hours < 12 ? "AM" : "PM") : (hours < 12 ? "am" : "pm"));
            ++i;
            if (i < TimePattern.size() && (TimePattern[i] == 'P' || TimePattern[i] == 'p')) ++i;
            continue;
        }
        default: separator.append(run, c); break;
        }
        i += run;
    }
    if (!zoneDropped) out += separator;
    // A pattern whose time-zone part was removed may leave a blank at either end.
    while (!out.empty() && out.back() == ' ') out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    return out;
}

// std::to_chars, unlike printf, does not follow the C library's locale, which a toolkit may set.
std::string Formatter::decimal(double value) const {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15).ptr;
    std::string out(text, end);
    if (const auto point = out.find('.'); point != std::string::npos) out.replace(point, 1, DecimalSeparator);
    return out;
}

} // namespace korvath
