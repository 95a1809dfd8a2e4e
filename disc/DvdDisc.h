#pragma once
// A DVD read from its IFO files through libdvdread: every title of the disc's title table as
// plain values (DvdTitles.h), and the choice of the title to make.

#include "DvdTitles.h"

#include <cstddef>
#include <optional>
#include <string>

namespace korvath::disc {

// Whether this build reads IFO files (builds without libdvdread do not).
bool dvdReadingBuiltIn();

// The DVD `input` names: a folder holding VIDEO_TS, VIDEO_TS itself, VIDEO_TS.IFO, a VTS_nn_0.IFO
// or a VTS_nn_k.VOB. A title libdvdread or the checks refuse keeps its Problem; the disc is
// refused (std::runtime_error naming the file) when libdvdread cannot read VIDEO_TS.IFO or its
// title table, when no title can be made, or when this build reads no IFO files.
DvdDisc readDvdDisc(const std::string& input);

// The index of the title to make: the one asked for (from 1); else the longest of those that
// play the named VOB (of the named IFO's title set); else the longest of the disc (the first of
// equals). Throws std::runtime_error with the reason when that title cannot be made, there is no
// such title, or no title plays the named file.
std::size_t chooseDvdTitle(const DvdDisc& disc, std::optional<int> asked);

} // namespace korvath::disc
