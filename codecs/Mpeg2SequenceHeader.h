#pragma once
// The MPEG-2 video sequence header (00 00 01 B3) and its sequence extension (00 00 01 B5, id 1):
// picture size, display aspect ratio, frame rate and whether the sequence is progressive.

#include "HeaderSearch.h"

namespace korvath {

HeaderSearch readMpeg2SequenceHeader(const std::uint8_t* data, std::size_t size, StreamProperties& properties);

} // namespace korvath
