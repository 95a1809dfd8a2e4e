#pragma once
// The one place that fills Formatter from the user's locale, for the window and korvath-cli:
// durations in its long time format, without the time-zone part a duration has no use for,
// and its decimal separator.

#include "Formatter.h"

#include <string>

namespace korvath {

Formatter systemFormatter();

// A Qt time pattern without its time-zone fields ("t" runs) and the blanks around them:
// "h:mm:ss AP t" gives "h:mm:ss AP". Quoted text is kept.
std::string withoutTimeZone(const std::string& pattern);

} // namespace korvath
