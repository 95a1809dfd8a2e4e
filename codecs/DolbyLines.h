#pragma once
// The lines of the Dolby report, made from the header it shows.

#include "DolbyHeader.h"

#include <string>
#include <vector>

namespace korvath::dolbylines {

std::string noSync();
// Four lines for Dolby Digital Plus, three for Dolby Digital.
std::vector<std::string> report(int slot, const DolbyHeader& header);

} // namespace korvath::dolbylines
