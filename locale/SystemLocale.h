#pragma once
// The one place that fills Formatter from the user's locale, for the window and korvath-cli:
// durations in its long time format, without the time-zone part a duration has no use for,
// and its decimal separator. Qt's locale on Linux, the system's own settings on Windows.

#include "Formatter.h"

#include <string>

namespace korvath {

Formatter systemFormatter();

// A Qt time pattern without its time-zone fields ("t" runs) and the blanks around them:
// "h:mm:ss AP t" gives "h:mm:ss AP". Quoted text is kept.
std::string withoutTimeZone(const std::string& pattern);

// A Windows time pattern (LOCALE_STIMEFORMAT) in the formatter's letters: its day-half marker
// "tt" or "t" becomes "AP". "h:mm:ss tt" gives "h:mm:ss AP".
std::string fromWindowsTimePattern(const std::string& pattern);

} // namespace korvath
