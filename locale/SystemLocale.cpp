#include "SystemLocale.h"

#include <QLocale>
#include <QString>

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

Formatter systemFormatter() {
    const QLocale locale = QLocale::system();
    return Formatter(withoutTimeZone(locale.timeFormat(QLocale::LongFormat).toStdString()),
                     QString(locale.decimalPoint()).toStdString());
}

} // namespace korvath
