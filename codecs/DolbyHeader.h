#pragma once
// The AC-3 and E-AC-3 sync frame header (sync word 0B 77): channels, sample rate and bit rate.
// A frame is taken when the next sync word stands exactly one frame length after it.

#include "HeaderSearch.h"

namespace korvath {

HeaderSearch readDolbyHeader(const std::uint8_t* data, std::size_t size, StreamProperties& properties);

} // namespace korvath
