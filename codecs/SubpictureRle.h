#pragma once
// The run-length coded pixels of a subpicture unit: two fields (top: lines 0, 2, ...; bottom:
// lines 1, 3, ...), each line byte aligned. 2-bit units code runs in nibbles, 8-bit units in a
// bit stream; a run never crosses the end of its line.

#include "SubpictureControl.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvath {

// Reads the runs of both fields (Width x Height, read from image) into runs, or only checks them
// when runs is null. Returns the fault that makes the unit unusable, naming the line: a run past
// the line's end, or data cut short.
std::string readFieldRuns(const std::uint8_t* unit, std::size_t size, const SubpictureFields& fields,
                          const SubpictureImage& image, SubpictureRuns* runs);

} // namespace korvath
