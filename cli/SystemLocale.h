#pragma once
// Durations and decimal numbers as the user's locale shows them: its long time format, without
// the time-zone part a duration has no use for, and its decimal separator.

#include "Formatter.h"

#include <string>

namespace korvath::cli {

Formatter systemFormatter();

// A Qt time pattern without its time-zone fields ("t" runs) and the blanks around them:
// "h:mm:ss AP t" gives "h:mm:ss AP". Quoted text is kept.
std::string withoutTimeZone(const std::string& pattern);

} // namespace korvath::cli
