#pragma once
// The lines of the Dolby report, made from the header it shows.

#include "DolbyHeader.h"

#include <string>
#include <vector>

namespace korvath::dolbylines {

// Channel-mode name of acmod (0 to 7), "1+1" to "3/2".
const char* channelMode(int acmod);

std::string noSync();
// Four lines for Dolby Digital Plus, three for Dolby Digital.
std::vector<std::string> report(int slot, const DolbyDetails& details);

} // namespace korvath::dolbylines
