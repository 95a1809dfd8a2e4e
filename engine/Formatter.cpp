/*
 * Turns numbers into display text: a length in days becomes a clock time laid out by a pattern,
 * and a double becomes text with a chosen decimal separator. The pattern is walked once from left
 * to right, and a run of one letter gives one field, with small helpers measuring the run and
 * zero-filling the number. Both conversions only read the pattern and separator given at
 * construction.
 */
#include "Formatter.h"

#include <cmath>
#include <cstdio>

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
    // Whole days are dropped and a negative length wraps into the day: 1.25 days is 108000000 ms,
    // which leaves 21600000 or 6 hours, while -0.25 ends as 64800000 or 18 hours.
    long long ms = std::llround(days * static_cast<double>(MsPerDay)) % MsPerDay;
    if (ms < 0) ms += MsPerDay;
    const long hours = static_cast<long>(ms / 3600000);
    const long minutes = static_cast<long>(ms / 60000 % 60);
    const long seconds = static_cast<long>(ms / 1000 % 60);
    const bool twelveHour = TimePattern.find_first_of("Aa") != std::string::npos;

    std::string out;
    for (std::size_t i = 0; i < TimePattern.size();) {
        const char c = TimePattern[i];
        const std::size_t run = runLength(TimePattern, i);
        if (c == '\'') { // quoted text; '' is a quote
            std::size_t end = TimePattern.find('\'', i + 1);
            if (end == i + 1) { out += '\''; i += 2; continue; }
            // An unclosed quote takes the rest of the pattern as text; i then passes the end and
            // the loop stops.
            if (end == std::string::npos) end = TimePattern.size();
            out.append(TimePattern, i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // A run longer than two still gives one field of at least two digits, since the whole run
        // is skipped below.
        const std::size_t width = run >= 2 ? 2 : 1;
        switch (c) {
        case 'h': {
            long h = hours;
            // On a 12-hour clock 0 and 12 both show as 12, and 18 shows as 6.
            if (twelveHour) { h %= 12; if (h == 0) h = 12; }
            out += padded(h, width);
            break;
        }
        case 'H': out += padded(hours, width); break;
        case 'm': out += padded(minutes, width); break;
        case 's': out += padded(seconds, width); break;
        case 'z': break; // durations are shown without milliseconds
        case 't': break; // a duration has no time zone
        case 'A':
        case 'a': { // "AP", "ap", "A" or "a": the day-half marker
            out += c == 'A' ? (hours < 12 ? "AM" : "PM") : (hours < 12 ? "am" : "pm");
            ++i;
            if (i < TimePattern.size() && (TimePattern[i] == 'P' || TimePattern[i] == 'p')) ++i;
            continue;
        }
        default: out.append(run, c); break;
        }
        i += run;
    }
    // A pattern whose time-zone part was removed may leave a blank at either end.
    while (!out.empty() && out.back() == ' ') out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    return out;
}

std::string Formatter::decimal(double value) const {
    char text[64];
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as 0.3.
    std::snprintf(text, sizeof text, "%.15g", value);
    std::string out(text);
    if (const auto point = out.find('.'); point != std::string::npos) out.replace(point, 1, DecimalSeparator);
    return out;
}

} // namespace korvath
