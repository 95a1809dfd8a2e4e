#pragma once
// The VC-1 advanced-profile sequence header (00 00 01 0F): coded picture size, display aspect
// ratio (from the display size and the sample aspect ratio), frame rate and interlace flag.

#include "HeaderSearch.h"

namespace korvath {

HeaderSearch readVc1SequenceHeader(const std::uint8_t* data, std::size_t size, StreamProperties& properties);

} // namespace korvath
