#pragma once
// The display control sequences of a subpicture unit: when it starts and stops, its colours and
// transparency, its area and where its two fields of pixel data begin.

#include "SubpictureUnit.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvath {

// Offsets (from the unit's start) of the top field (lines 0, 2, ...) and the bottom field.
struct SubpictureFields {
    std::size_t Top = 0;
    std::size_t Bottom = 0;
};

// Fills image's times, colours, area and the field offsets. Returns why the unit cannot be shown
// (empty when it can). size is the unit's own size: nothing beyond it is read.
std::string readControlSequences(const std::uint8_t* unit, std::size_t size, SubpictureImage& image,
                                 SubpictureFields& fields);

} // namespace korvath
