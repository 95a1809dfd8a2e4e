#include "DolbyHeader.h"

#include "BitReader.h"

#include <array>

namespace korvath {

namespace {

constexpr std::array<int, 4> SampleRates = {48000, 44100, 32000, 0};
constexpr std::array<int, 3> ReducedSampleRates = {24000, 22050, 16000}; // E-AC-3 fscod2
// Nominal bit rate in kbit/s by frmsizecod / 2.
constexpr std::array<std::uint32_t, 19> BitRatesKbps = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                                        192, 224, 256, 320, 384, 448, 512, 576, 640};
// Full-bandwidth channels by acmod.
constexpr std::array<int, 8> Channels = {2, 1, 2, 3, 3, 4, 4, 5};
constexpr std::array<int, 4> BlocksPerFrame = {1, 2, 3, 6};

struct Frame {
    std::size_t Size = 0; // bytes from this sync word to the next
    StreamProperties Properties;
};

// The frame whose sync word is at data[0], or nothing when its header breaks the rules.
std::optional<Frame> frameAt(const std::uint8_t* data, std::size_t size) {
    BitReader header(data + 2, size - 2);
    BitReader peek(data + 5, size - 5);
    const std::uint32_t bsid = peek.bits(5);
    Frame frame;
    StreamProperties& p = frame.Properties;
    if (bsid <= 10) { // AC-3; bsid 9 and 10 halve and quarter the rate
        header.skip(16); // crc1
        const std::uint32_t fscod = header.bits(2);
        const std::uint32_t frmsizecod = header.bits(6);
        header.skip(5 + 3); // bsid, bsmod
        const std::uint32_t acmod = header.bits(3);
        if ((acmod & 1) && acmod != 1) header.skip(2); // cmixlev
        if (acmod & 4) header.skip(2);                 // surmixlev
        if (acmod == 2) header.skip(2);                // dsurmod
        const std::uint32_t lfeon = header.bit();
        if (fscod == 3 || frmsizecod / 2 >= BitRatesKbps.size() || header.overrun()) return std::nullopt;
        const int shift = bsid > 8 ? static_cast<int>(bsid) - 8 : 0;
        const std::uint32_t kbps = BitRatesKbps[frmsizecod / 2];
        // 16-bit words per frame of 1536 samples; at 44.1 kHz odd codes take the word left over.
        const std::size_t words = std::size_t{kbps} * 96000 / static_cast<std::size_t>(SampleRates[fscod]) +
                                  (fscod == 1 ? (frmsizecod & 1) : 0);
        frame.Size = words * 2;
        p.SampleRate = SampleRates[fscod] >> shift;
        p.BitRate = kbps * 1000 >> shift;
        p.Channels = Channels[acmod] + static_cast<int>(lfeon);
    } else if (bsid <= 16) { // E-AC-3
        header.skip(2 + 3); // strmtyp, substreamid
        frame.Size = (header.bits(11) + 1) * 2;
        const std::uint32_t fscod = header.bits(2);
        int blocks = 6;
        int sampleRate = 0;
        if (fscod == 3) {
            const std::uint32_t fscod2 = header.bits(2);
            if (fscod2 == 3) return std::nullopt;
            sampleRate = ReducedSampleRates[fscod2];
        } else {
            blocks = BlocksPerFrame[header.bits(2)];
            sampleRate = SampleRates[fscod];
        }
        const std::uint32_t acmod = header.bits(3);
        const std::uint32_t lfeon = header.bit();
        if (header.overrun()) return std::nullopt;
        p.SampleRate = sampleRate;
        p.Channels = Channels[acmod] + static_cast<int>(lfeon);
        // Bits per frame times frames per second.
        p.BitRate = static_cast<std::uint32_t>(std::uint64_t{frame.Size} * 8 * static_cast<std::uint64_t>(sampleRate) /
                                               (static_cast<std::uint64_t>(blocks) * 256));
    } else {
        return std::nullopt;
    }
    return frame;
}

} // namespace

HeaderSearch readDolbyHeader(const std::uint8_t* data, std::size_t size, StreamProperties& properties) {
    constexpr std::size_t HeaderBytes = 8;
    for (std::size_t at = 0; at + 1 < size; ++at) {
        if (data[at] != 0x0B || data[at + 1] != 0x77) continue;
        if (at + HeaderBytes > size) return HeaderSearch::needMore(at);
        const std::optional<Frame> frame = frameAt(data + at, size - at);
        if (!frame) continue;
        const std::size_t next = at + frame->Size;
        if (next + 2 > size) return HeaderSearch::needMore(at);
        if (data[next] != 0x0B || data[next + 1] != 0x77) continue;
        const StreamProperties& p = frame->Properties;
        properties.Channels = p.Channels;
        properties.SampleRate = p.SampleRate;
        properties.BitRate = p.BitRate;
        return HeaderSearch::found();
    }
    return HeaderSearch::none();
}

} // namespace korvath
