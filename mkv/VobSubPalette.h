#pragma once
// A DVD title's own 16 colours as the palette of the VobSub indexes a demux run wrote, so its
// subtitles show as authored rather than in the stand-in table.

#include "RunSummary.h"
#include "SubpictureColours.h"

#include <array>
#include <string>

namespace korvath::mkv {

// The "palette:" line of the index text replaced by one of `colours`; text without one is kept.
std::string withPalette(const std::string& indexText, const std::array<Rgba, 16>& colours);

// Every .idx the run's outputs made, rewritten in place; how many. Throws FileError when one
// cannot be.
std::size_t paletteIntoIndexes(const RunSummary& run, const std::array<Rgba, 16>& colours);

} // namespace korvath::mkv
