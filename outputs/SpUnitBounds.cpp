#include "SpUnitBounds.h"

#include "SubpictureUnit.h"

#include <algorithm>

namespace korvath {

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
        std::optional<SubpictureUnitSize> size;
        while (i < n && !size) {
            Head[HeadBytes++] = data[i++];
            size = subpictureUnitSize(Head.data(), HeadBytes);
        }
        if (!size) return at; // the size field goes on in the next bytes
        const std::size_t headRead = HeadBytes;
        HeadBytes = 0;
        if (size->Size == 0 || size->Size > MaxSubpictureUnitSize) {
            Lost = true;
            return at;
        }
        UnitBytesLeft = size->Size - headRead; // a size holds at least its own field
    }
    return at;
}

} // namespace korvath
