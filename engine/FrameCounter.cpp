#include "FrameCounter.h"

#include <cstring>
#include <iterator>

namespace korvath {

namespace {

// The byte after 00 00 01 that marks a frame, by VideoType.
constexpr std::uint8_t FrameStartCodeSuffix[] = {
    0x00, // MPEG-2 picture start code
    0x09, // H.264 access unit delimiter
    0x0D, // VC-1 frame start code
};

} // namespace

// Every match has its 01 byte one place before its last byte, and no 01 byte can end two
// matches, so counting the 01 bytes with the right neighbours is the same as sliding a
// four-byte window over the chunk. memchr skips the bytes in between far faster than a
// byte loop; 01 bytes are rare in coded video. Bytes before the chunk count as zeros.
std::uint32_t CountVideoFrames(const std::uint8_t* chunk, std::size_t length, std::uint8_t videoType) {
    if (videoType >= std::size(FrameStartCodeSuffix) || length < 2) return 0;
    const std::uint8_t suffix = FrameStartCodeSuffix[videoType];
    const std::uint8_t* const lastOne = chunk + length - 1; // a 01 here would lack its suffix
    std::uint32_t count = 0;
    for (const std::uint8_t* one = chunk; one < lastOne; ++one) {
        one = static_cast<const std::uint8_t*>(std::memchr(one, 0x01, static_cast<std::size_t>(lastOne - one)));
        if (one == nullptr) break;
        const std::size_t before = static_cast<std::size_t>(one - chunk);
        if (one[1] == suffix && (before < 1 || one[-1] == 0) && (before < 2 || one[-2] == 0)) ++count;
    }
    return count;
}

} // namespace korvath
