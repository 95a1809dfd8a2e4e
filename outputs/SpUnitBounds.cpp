#include "SpUnitBounds.h"

#include "SubpictureUnit.h"

#include <algorithm>

namespace korvath {

namespace {

// The bytes before a unit's first control sequence: its size and the sequence's offset.
std::size_t headerBytes(SubpictureLayout layout) { return layout == SubpictureLayout::EightBit ? 10 : 4; }

// A unit whose first control sequence lies inside it: a size read from bytes that are no unit
// start mostly fails this, so lost boundaries are found soon.
bool plausible(const std::uint8_t* head, const SubpictureUnitSize& size) {
    const bool wide = size.Layout == SubpictureLayout::EightBit;
    const std::size_t first = wide ? std::size_t{head[6]} << 24 | std::size_t{head[7]} << 16 | std::size_t{head[8]} << 8 | head[9]
                                   : std::size_t{head[2]} << 8 | head[3];
    return first >= headerBytes(size.Layout) && first + (wide ? 6 : 4) <= size.Size;
}

} // namespace

std::optional<std::size_t> SpUnitBounds::headerAt(const std::uint8_t* data, std::size_t n, bool timed) {
    if (Lost) {
        if (!timed) return std::nullopt;
        Lost = false; // resynchronised: this packet begins a unit
        UnitBytesLeft = 0;
        HeadBytes = 0;
    }
    std::optional<std::size_t> at;
    std::size_t i = 0;
    while (i < n) {
        if (UnitBytesLeft > 0) {
            const std::size_t step = std::min(UnitBytesLeft, n - i);
            UnitBytesLeft -= step;
            i += step;
            continue;
        }
        if (HeadBytes == 0 && timed && !at) at = i;
        Head[HeadBytes++] = data[i++];
        const std::optional<SubpictureUnitSize> size = subpictureUnitSize(Head.data(), HeadBytes);
        if (!size) continue;
        const bool bad = size->Size == 0 || size->Size > MaxSubpictureUnitSize;
        if (!bad && HeadBytes < headerBytes(size->Layout)) continue; // the offset goes on in the next bytes
        if (bad || !plausible(Head.data(), *size)) {
            Lost = true;
            HeadBytes = 0;
            return at;
        }
        UnitBytesLeft = size->Size - HeadBytes;
        HeadBytes = 0;
    }
    return at;
}

} // namespace korvath
