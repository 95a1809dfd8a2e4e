#pragma once
// The MPEG audio frame header (MPEG-1, MPEG-2 and MPEG-2.5, layers I to III): channels, sample
// rate and bit rate. A frame is taken when the next frame header follows it where its length
// puts it; free-format frames (bit rate index 0) carry no rate and are passed over.

#include "HeaderSearch.h"

namespace korvath {

HeaderSearch readMpegAudioHeader(const std::uint8_t* data, std::size_t size, StreamProperties& properties);

} // namespace korvath
