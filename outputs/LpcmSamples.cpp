/*
 * Turns DVD sample groups into WAV byte order. The constructor fixes the group sizes, convert cuts
 * the input into whole groups for convertGroup, and Carried holds a cut group between calls, so
 * input may be split anywhere.
 */
#include "LpcmSamples.h"

#include <algorithm>

namespace korvath {

// Stereo at 20 bits has groups of 4 samples: 4 * 2 + 2 = 10 bytes in, 12 out. GroupBytes reads
// GroupSamples, so that member must stay declared before it.
LpcmSamples::LpcmSamples(int bits, int channels)
    : Bits(bits), GroupSamples(bits == 16 ? 1 : channels == 1 ? 2 : 4), ContainerBytes(bits == 16 ? 2 : 3),
      GroupBytes(bits == 16   ? 2
                 : bits == 24 ? static_cast<std::size_t>(GroupSamples) * 3
                              : static_cast<std::size_t>(GroupSamples) * 2 + static_cast<std::size_t>(GroupSamples) / 2) {
    Carried.reserve(GroupBytes);
}

void LpcmSamples::convertGroup(const std::uint8_t* group, std::uint8_t* out) const {
    if (Bits == 16) {
        out[0] = group[1];
        out[1] = group[0];
        return;
    }
    const std::uint8_t* const low = group + 2 * GroupSamples;
    for (int k = 0; k < GroupSamples; ++k, out += 3) {
        if (Bits == 24) {
            out[0] = low[k];
        } else {
            // Two samples share this byte: 0xAB gives 0xA0 to the even one and 0xB0 to the odd
            // one.
            const std::uint8_t nibbles = low[k / 2];
            out[0] = static_cast<std::uint8_t>(k % 2 == 0 ? nibbles & 0xF0 : nibbles << 4);
        }
        out[1] = group[2 * k + 1];
        out[2] = group[2 * k];
    }
}

void LpcmSamples::convert(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    const std::size_t wavBytes = wavGroupBytes();
    if (!Carried.empty()) {
        const std::size_t take = std::min(GroupBytes - Carried.size(), size);
        Carried.insert(Carried.end(), data, data + take);
        data += take;
        size -= take;
        // Still short of a group: everything was taken and out is unchanged.
        if (Carried.size() < GroupBytes) return;
        out.resize(out.size() + wavBytes);
        convertGroup(Carried.data(), out.data() + out.size() - wavBytes);
        Carried.clear();
    }
    const std::size_t groups = size / GroupBytes;
    std::size_t at = out.size();
    out.resize(at + groups * wavBytes);
    for (std::size_t g = 0; g < groups; ++g, at += wavBytes) convertGroup(data + g * GroupBytes, out.data() + at);
    // Less than a group is left, which keeps Carried shorter than GroupBytes between calls.
    Carried.assign(data + groups * GroupBytes, data + size);
}

} // namespace korvath
