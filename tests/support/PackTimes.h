#pragma once
// Moves every time stamp of packed program-stream data (whole 2048-byte packs, as EvoPacker
// writes them) by a number of 90 kHz ticks: the SCR of each pack and the PTS and DTS of each PES
// packet. Packing a stretch of streams once and copying it with rising times gives a long file
// in the time a copy takes.

#include <cstddef>
#include <cstdint>

namespace korvath::test {

// Adds ticks (modulo 2^33) to the time stamps in the packs at data. Throws std::invalid_argument
// when size is not whole packs or a pack is not tiled by well-formed packets.
void shiftPackTimes(std::uint8_t* data, std::size_t size, std::uint64_t ticks);

} // namespace korvath::test
