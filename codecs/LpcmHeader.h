#pragma once
// The LPCM format, as the header bytes of an LPCM packet give it.

namespace korvath {

// From the LPCM header bytes of the stream's first packet.
struct LpcmDetails {
    int QuantisationBits = 0; // 16, 20 or 24; 0 for the reserved code
    int SamplingRate = 0;     // Hz
    int Channels = 0;
};

} // namespace korvath
