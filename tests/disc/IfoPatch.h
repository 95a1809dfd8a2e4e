#pragma once
// Where the fields of an IFO file lie, to damage a fixture's tables byte by byte: a title set's
// program chains (their cells and program maps) and the disc's title table. Written from the
// DVD's table layout, not through libdvdread.

#include "PsBuilder.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace korvath::test {

// In VTS_nn_0.IFO's bytes: chain n's start (from 1), its number of cells, its program map
// entry k (from 1) and its cell c (from 1, 24 bytes: the block byte first, the sectors at 8
// and 20).
std::size_t chainOffset(const Bytes& ifo, int chain);
std::size_t cellCountOffset(const Bytes& ifo, int chain);
std::size_t programMapOffset(const Bytes& ifo, int chain, int program);
std::size_t cellOffset(const Bytes& ifo, int chain, int cell);

// In VIDEO_TS.IFO's bytes: title t's entry (12 bytes: the angles at 1).
std::size_t titleEntryOffset(const Bytes& ifo, int title);

// Changes NAME.IFO and NAME.BUP of the folder alike (libdvdread reads the BUP when it refuses the IFO).
void patchIfo(const std::filesystem::path& videoTs, const std::string& name, const std::function<void(Bytes&)>& patch);

// dvdauthor makes no angles: title 1's cells 2 and 3 become an angle block of two.
void makeAngleBlockOfTitle1(const std::filesystem::path& videoTs);

void putBigEndian32(Bytes& bytes, std::size_t at, std::uint32_t value);

} // namespace korvath::test
