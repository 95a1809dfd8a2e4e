#pragma once
// An HD DVD playlist's titles in the JSON listing a DVD's have (DvdListing.h):
// {"titles": [{"number", "name", "duration_s", "default", "chapters", "audio", "subtitles", "angles"}]}.

#include "TitleReader.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <vector>

namespace korvath {

// `chosen`: the index of the title made by default (none when past the end).
nlohmann::ordered_json playlistTitlesJson(const std::vector<XplTitle>& titles, std::size_t chosen);

} // namespace korvath
