#pragma once
// The DTS core frame header (sync word 7F FE 80 01): channels, sample rate and bit rate. A frame
// is taken when the next core sync word, or the DTS-HD extension's, follows it.

#include "HeaderSearch.h"

namespace korvath {

HeaderSearch readDtsCoreHeader(const std::uint8_t* data, std::size_t size, StreamProperties& properties);

} // namespace korvath
