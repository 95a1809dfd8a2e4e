#pragma once
// DVD LPCM samples to WAV samples. The DVD carries big-endian samples interleaved by channel;
// 20- and 24-bit samples are split: a group of four samples (two for mono) gives the top 16 bits
// of each, then their low bits (a byte each for 24 bits, a nibble each for 20). WAV wants each
// sample whole and little-endian; 20-bit samples sit in the top of a 24-bit container.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvath {

class LpcmSamples {
public:
    // bits: 16, 20 or 24; channels: 1 to 8.
    LpcmSamples(int bits, int channels);

    // The WAV bytes a group on the DVD becomes.
    std::size_t wavGroupBytes() const { return static_cast<std::size_t>(GroupSamples) * ContainerBytes; }
    int containerBytes() const { return ContainerBytes; }

    // Appends the WAV form of every whole group in the bytes so far to out; a group cut by the
    // end of data is completed by the next call.
    void convert(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);
    // Bytes of a group that is still waiting for the rest of it.
    std::size_t pending() const { return Carried.size(); }

private:
    void convertGroup(const std::uint8_t* group, std::uint8_t* out) const;

    int Bits;
    int GroupSamples;
    int ContainerBytes;
    std::size_t GroupBytes;
    std::vector<std::uint8_t> Carried;
};

} // namespace korvath
