#pragma once
// The H.264 sequence parameter set (NAL unit type 7): picture size after cropping, sample aspect
// ratio and timing of its VUI, and whether pictures may be fields.

#include "HeaderSearch.h"

namespace korvath {

HeaderSearch readH264Sps(const std::uint8_t* data, std::size_t size, StreamProperties& properties);

} // namespace korvath
