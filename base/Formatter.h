#pragma once
// Durations and decimal numbers as the user's locale shows them. The front end injects the
// locale's long time pattern (Qt-style: h, hh, H, HH, m, mm, s, ss, AP/ap, 'quoted text')
// and its decimal separator; tests inject "h:mm:ss" and ".".

#include <string>

namespace korvath {

class Formatter {
public:
    explicit Formatter(std::string timePattern = "h:mm:ss", std::string decimalSeparator = ".");

    // A duration given as a fraction of a day: taken to the nearest millisecond, shown without
    // the milliseconds, wrapping at 24 hours.
    std::string duration(double days) const;
    // General notation, up to 15 significant digits, no trailing zeros.
    std::string decimal(double value) const;

    const std::string& timePattern() const { return TimePattern; }
    const std::string& decimalSeparator() const { return DecimalSeparator; }

private:
    std::string TimePattern;
    std::string DecimalSeparator;
};

} // namespace korvath
