#pragma once
// The header of a WAV file of PCM samples. It has a fixed size whatever the length of the data,
// so a writer reserves it first and writes it again at the end: up to 4 GiB the file is RIFF
// with a JUNK chunk in reserve, beyond that the reserve becomes the ds64 chunk of RF64, which
// holds the 64-bit sizes. WAVE_FORMAT_EXTENSIBLE is used for more than two channels or more
// than 16 bits, as players expect.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvath {

struct WavFormat {
    int Channels = 2;
    int SampleRate = 48000;
    int ValidBits = 16;     // 16, 20 or 24
    int ContainerBytes = 2; // bytes per sample in the file: 2, or 3 for 20 and 24 bits

    bool extensible() const { return Channels > 2 || ValidBits > 16; }
    int frameBytes() const { return Channels * ContainerBytes; }
};

std::size_t wavHeaderSize(const WavFormat& format);

// The header for dataBytes of samples. Whole groups of LPCM samples always make an even count,
// so no pad byte follows the data.
std::vector<std::uint8_t> wavHeader(const WavFormat& format, std::uint64_t dataBytes);

} // namespace korvath
