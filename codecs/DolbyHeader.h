#pragma once
// The AC-3 and E-AC-3 sync frame header (sync word 0B 77), decoded once into one value that the
// read log's report and the stream's properties both read.

#include "HeaderSearch.h"

#include <cstddef>
#include <cstdint>

namespace korvath {

// One sync frame header: its fields and what follows from them, as the format defines them.
struct DolbyHeader {
    bool Plus = false;         // bsid 11 to 16: E-AC-3 (Dolby Digital Plus); any other bsid is read as AC-3
    int FrameSize = 0;         // bytes from this sync word to the next
    int Blocks = 0;            // audio blocks of 256 samples per frame
    std::uint32_t BitRate = 0; // bits per second; 0 for a frmsizecod without one
    int SampleRate = 0;        // Hz; 0 for a reserved code
    int RateShift = 0;         // AC-3 bsid 9 and 10 halve and quarter the coded rates
    int Fscod = 0;             // 3: a reserved rate for AC-3, the reduced rates of fscod2 for E-AC-3
    int Acmod = 0;
    const char* Mode = "";     // channel-mode name of acmod, "1+1" to "3/2"
    int Bsid = 0;
    int Bsmod = 0;             // AC-3 only
    int LfeOn = 0;

    int channels() const;
    // A header that gives a frame length, a sample rate and a bit rate.
    bool complete() const { return Bsid <= 16 && SampleRate > 0 && BitRate > 0 && FrameSize > 0; }
};

// Bytes from the sync word to the last one that holds a field of either kind.
constexpr std::size_t DolbyHeaderBytes = 7;

// Decodes the header whose sync word is at header[0]; reads DolbyHeaderBytes bytes.
DolbyHeader decodeDolbyHeader(const std::uint8_t* header);

// Channels, sample rate and bit rate of the first frame whose next sync word stands exactly one
// frame length after it.
HeaderSearch readDolbyHeader(const std::uint8_t* data, std::size_t size, StreamProperties& properties);

} // namespace korvath
