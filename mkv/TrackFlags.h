#pragma once
// The Matroska flags a playlist's track description asks for: "Commentary", "English SDH",
// "Forced", "Original" ... Read from words of the description, in any letter case.

#include "MuxPlan.h"

#include <string_view>

namespace korvath::mkv {

TrackFlags flagsFromDescription(std::string_view description);

} // namespace korvath::mkv
