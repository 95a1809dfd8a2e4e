#include "MpegAudioHeader.h"

#include <array>
#include <optional>

namespace korvath {

namespace {

// Bit rates in kbit/s by bit rate index 1-14, per table: MPEG-1 layer I, II, III; MPEG-2 and
// 2.5 layer I; MPEG-2 and 2.5 layers II and III.
constexpr std::array<std::array<int, 15>, 5> BitRates = {{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
}};
// MPEG-1 rates; MPEG-2 halves them, MPEG-2.5 quarters them.
constexpr std::array<int, 3> Mpeg1Rates = {44100, 48000, 32000};

struct FrameHeader {
    int Channels;
    int SampleRate;
    std::uint32_t BitRate;
    std::size_t Length;
};

// The header at p, when its fields are valid and its rate is not free.
std::optional<FrameHeader> frameHeader(const std::uint8_t* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
    const int version = (p[1] >> 3) & 3; // 0 MPEG-2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
    const int layerBits = (p[1] >> 1) & 3; // 3 layer I, 2 layer II, 1 layer III, 0 reserved
    const int rateIndex = p[2] >> 4;
    const int sampleIndex = (p[2] >> 2) & 3;
    if (version == 1 || layerBits == 0 || rateIndex == 0 || rateIndex == 15 || sampleIndex == 3) return std::nullopt;
    const int layer = 4 - layerBits;
    const bool mpeg1 = version == 3;
    const std::size_t table = mpeg1 ? static_cast<std::size_t>(layer - 1) : layer == 1 ? 3 : 4;
    const int kbits = BitRates[table][static_cast<std::size_t>(rateIndex)];
    const int sampleRate = Mpeg1Rates[static_cast<std::size_t>(sampleIndex)] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (p[2] >> 1) & 1;
    const long bits = kbits * 1000L;
    std::size_t length = 0;
    if (layer == 1) length = static_cast<std::size_t>((12 * bits / sampleRate + padding) * 4);
    else if (layer == 3 && !mpeg1) length = static_cast<std::size_t>(72 * bits / sampleRate + padding);
    else length = static_cast<std::size_t>(144 * bits / sampleRate + padding);
    return FrameHeader{(p[3] >> 6) == 3 ? 1 : 2, sampleRate, static_cast<std::uint32_t>(bits), length};
}

} // namespace

HeaderSearch readMpegAudioHeader(const std::uint8_t* data, std::size_t size, StreamProperties& properties) {
    constexpr std::size_t HeaderBytes = 4;
    for (std::size_t at = 0; at + 1 < size; ++at) {
        if (data[at] != 0xFF || (data[at + 1] & 0xE0) != 0xE0) continue;
        if (at + HeaderBytes > size) return HeaderSearch::needMore(at);
        const std::optional<FrameHeader> frame = frameHeader(data + at);
        if (!frame) continue;
        const std::size_t next = at + frame->Length;
        if (next + HeaderBytes > size) return HeaderSearch::needMore(at);
        const std::optional<FrameHeader> following = frameHeader(data + next);
        if (!following || following->SampleRate != frame->SampleRate) continue;
        properties.Channels = frame->Channels;
        properties.SampleRate = frame->SampleRate;
        properties.BitRate = frame->BitRate;
        return HeaderSearch::found();
    }
    return HeaderSearch::none();
}

} // namespace korvath
