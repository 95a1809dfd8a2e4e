/*
 * Searches the bytes at hand for a DTS core frame and takes channels, sample rate and bit rate
 * from its header. A candidate sync word counts only if its fields are plausible and another sync
 * word stands exactly one frame length later; otherwise the search goes on at the next byte. The
 * properties are written after both checks, so a rejected or cut candidate leaves them untouched.
 */
#include "DtsCoreHeader.h"

#include "BitReader.h"

#include <array>

namespace korvath {

namespace {

constexpr std::uint32_t CoreSync = 0x7FFE8001;
constexpr std::uint32_t HdSync = 0x64582025; // the DTS-HD extension substream after the core

// By SFREQ; 0: invalid.
constexpr std::array<int, 16> SampleRates = {0, 8000, 16000, 32000, 0, 0, 11025, 22050,
                                             44100, 0, 0, 12000, 24000, 48000, 0, 0};
// By RATE, bits per second; 0: open, variable or lossless (no nominal rate).
constexpr std::array<std::uint32_t, 32> BitRates = {
    32000,   56000,   64000,   96000,   112000,  128000,  192000,  224000,  256000,  320000,  384000,
    448000,  512000,  576000,  640000,  768000,  960000,  1024000, 1152000, 1280000, 1344000, 1408000,
    1411200, 1472000, 1536000, 1920000, 2048000, 3072000, 3840000, 0,       0,       0,
};
// Channels by AMODE 0 to 15; higher modes are user defined.
constexpr std::array<int, 16> Channels = {1, 2, 2, 2, 2, 3, 3, 4, 4, 5, 6, 6, 6, 7, 8, 8};

std::uint32_t word32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

} // namespace

HeaderSearch readDtsCoreHeader(const std::uint8_t* data, std::size_t size, StreamProperties& properties) {
    // Four sync bytes plus the 55 bits read below, up to LFF, rounded up to seven bytes.
    constexpr std::size_t HeaderBytes = 11;
    for (std::size_t at = 0; at + 3 < size; ++at) {
        if (data[at] != 0x7F || word32(data + at) != CoreSync) continue;
        if (at + HeaderBytes > size) return HeaderSearch::needMore(at);
        BitReader header(data + at + 4, size - at - 4);
        header.skip(1 + 5 + 1);                   // FTYPE, SHORT, CPF
        const std::uint32_t blocks = header.bits(7); // NBLKS
        // The length is coded less one: 1005 stands for a frame of 1006 bytes.
        const std::size_t frameSize = header.bits(14) + 1;
        const std::uint32_t amode = header.bits(6);
        const int sampleRate = SampleRates[header.bits(4)];
        const std::uint32_t bitRate = BitRates[header.bits(5)];
        header.skip(1 + 1 + 1 + 1 + 1 + 3 + 1 + 1); // fixed bit, DYNF, TIMEF, AUXF, HDCD, EXT_AUDIO_ID, EXT_AUDIO, ASPF
        const std::uint32_t lff = header.bits(2);
        // amode has six bits and can reach 63, so this test also keeps the index into Channels in
        // range.
        if (blocks < 5 || frameSize < 96 || amode >= Channels.size() || sampleRate == 0 || lff == 3) continue;
        const std::size_t next = at + frameSize;
        // The confirming sync word has not come yet, so the search must be run again from this
        // frame.
        if (next + 4 > size) return HeaderSearch::needMore(at);
        const std::uint32_t following = word32(data + next);
        if (following != CoreSync && following != HdSync) continue;
        properties.Channels = Channels[amode] + (lff != 0 ? 1 : 0);
        properties.SampleRate = sampleRate;
        // The codes without a nominal rate leave BitRate as the caller had it.
        if (bitRate != 0) properties.BitRate = bitRate;
        return HeaderSearch::found();
    }
    return HeaderSearch::none();
}

} // namespace korvath
