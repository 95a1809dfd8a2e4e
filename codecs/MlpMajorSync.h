#pragma once
// The major sync of an MLP or TrueHD access unit (F8 72 6F BB or BA, signature B7 52): channels,
// sample rate, and the bit rate of a stream of constant rate.

#include "HeaderSearch.h"

namespace korvath {

HeaderSearch readMlpMajorSync(const std::uint8_t* data, std::size_t size, StreamProperties& properties);

} // namespace korvath
