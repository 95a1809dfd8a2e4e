#pragma once
// Valid subpicture units for the synthetic EVO, so that a converting demux pass decodes and
// writes every one (random bytes would all be skipped as damaged and measure nothing). A pool of
// units from 2 to 10 KB per layout, built once with the tests' unit builders.

#include <cstdint>
#include <vector>

namespace korvath::bench {

enum class SubpictureLayout { Dvd2Bit, HdDvd8Bit };

// Units of rising size, from about 2 KB to about 10 KB, in the layout asked for.
const std::vector<std::vector<std::uint8_t>>& subpictureUnits(SubpictureLayout layout);

} // namespace korvath::bench
