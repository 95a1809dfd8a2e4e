#pragma once
// The raw form of a subpicture output: a series of "SP" records. A packet that carries its own
// PTS starts a record with a 10-byte header (the marker, the PTS as 32-bit little-endian, four
// zero bytes); the payload of packets without one runs on after the data before it.

#include "OutputFile.h"

#include <cstddef>
#include <cstdint>

namespace korvath {

constexpr std::size_t SpRecordHeaderSize = 10;

// Writes the record header for pts to out.
void writeSpRecordHeader(ByteSink& out, std::uint32_t pts);

} // namespace korvath
