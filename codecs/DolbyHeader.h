#pragma once
// The AC-3 and E-AC-3 sync frame header (sync word 0B 77): channels, sample rate and bit rate.
// A frame is taken when the next sync word stands exactly one frame length after it.

#include "HeaderSearch.h"

#include <cstdint>

namespace korvath {

// The header of a frame the Dolby report confirmed. Every field is taken from every header, whatever its
// kind; the report shows those that count for the kind.
struct DolbyDetails {
    bool Plus = false;       // bsid 11 to 16: Dolby Digital Plus
    int FrameSize = 0;       // bytes from one sync word to the next; reported for Dolby Digital Plus
    int Blocks = 0;          // audio blocks per frame (numblkscod); reported for Dolby Digital Plus
    std::uint32_t BitRate = 0; // bits per second, from the table or, for Dolby Digital Plus, computed
    int SampleRate = 0;      // Hz
    int Acmod = 0;
    const char* Mode = "";   // channel-mode name of acmod
    int Bsid = 0;
    int Bsmod = 0;           // reported for Dolby Digital
    int LfeOn = 0;           // reported for Dolby Digital Plus
};

HeaderSearch readDolbyHeader(const std::uint8_t* data, std::size_t size, StreamProperties& properties);

} // namespace korvath
