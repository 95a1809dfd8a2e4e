#pragma once
// The frame counter: start codes of the current video kind in one payload chunk.

#include <cstddef>
#include <cstdint>

namespace korvath {

// Counts 00 00 01 00 (MPEG-2 picture), 00 00 01 09 (H.264 access unit delimiter) or
// 00 00 01 0D (VC-1 frame) for videoType 0, 1 or 2; any other videoType counts nothing.
// The chunk is taken as preceded by zero bytes: nothing carries over from one chunk to the
// next, so a chunk beginning 01 00 holds an MPEG-2 picture start code, and a start code cut
// by the chunk boundary after its third byte is seen in neither chunk. The caller adds the
// result to FrameCount[slot].
std::uint32_t countVideoFrames(const std::uint8_t* chunk, std::size_t length, std::uint8_t videoType);

} // namespace korvath
