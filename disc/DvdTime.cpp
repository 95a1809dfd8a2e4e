/*
 * Converts a BCD time to clock ticks by counting whole frames first and multiplying by the length
 * of one frame last, so no rounding builds up.
 */
#include "DvdTime.h"

namespace korvath::disc {

namespace {

int bcd(std::uint8_t value) { return (value >> 4) * 10 + (value & 0x0F); }

// One frame on the 90 kHz clock: 1/25 s, or 1001/30000 s.
constexpr Ticks PalFrame(TicksPerSecond / 25);
// 3003 ticks at 90 kHz; the assertion proves that the division leaves no remainder.
constexpr Ticks NtscFrame(TicksPerSecond * 1001 / 30000);
static_assert(NtscFrame.count() * 30000 == TicksPerSecond * 1001);

} // namespace

Ticks dvdTimeTicks(DvdTime time, DvdVideoStandard standard) {
    const int rateBits = time.Frames >> 6;
    const bool pal = rateBits == 1 || (rateBits != 3 && standard == DvdVideoStandard::Pal);
    const std::int64_t framesPerSecond = pal ? 25 : 30;
    const std::int64_t seconds = (bcd(time.Hour) * 60 + bcd(time.Minute)) * 60 + bcd(time.Second);
    // The mask drops the rate bits. One second and 5 frames is 30 PAL frames, or 108000 ticks.
    const std::int64_t frames = seconds * framesPerSecond + bcd(time.Frames & 0x3F);
    return Ticks((pal ? PalFrame : NtscFrame).count() * frames);
}

} // namespace korvath::disc
