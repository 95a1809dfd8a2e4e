#include "MlpMajorSync.h"

#include "BitReader.h"

#include <array>

namespace korvath {

namespace {

constexpr std::uint8_t TrueHdFormat = 0xBA;
constexpr std::uint8_t MlpFormat = 0xBB;
constexpr std::uint16_t Signature = 0xB752;
constexpr std::size_t MajorSyncBytes = 16; // format sync to the substream count

// MLP: channels by channel_arrangement 0 to 20.
constexpr std::array<int, 32> MlpChannels = {1, 2, 3, 4, 3, 4, 5, 3, 4, 5, 4, 5, 6, 4, 5, 4, 5, 6, 5, 5, 6};
// TrueHD: channels per bit of a channel assignment (L/R, C, LFE, Ls/Rs, Lvh/Rvh, Lc/Rc, Lrs/Rrs,
// Cs, Ts, Lsd/Rsd, Lw/Rw, Cvh, LFE2).
constexpr std::array<int, 13> TrueHdChannelsPerBit = {2, 1, 1, 2, 2, 2, 2, 1, 1, 2, 2, 1, 1};

int trueHdChannels(std::uint32_t assignment) {
    int channels = 0;
    for (std::size_t bit = 0; bit < TrueHdChannelsPerBit.size(); ++bit)
        if (assignment >> bit & 1) channels += TrueHdChannelsPerBit[bit];
    return channels;
}

// 0 to 2: 48, 96, 192 kHz; 8 to 10: 44.1, 88.2, 176.4 kHz.
int sampleRateOf(std::uint32_t code) {
    if ((code & 7) > 2 || code > 10) return 0;
    return (code & 8 ? 44100 : 48000) << (code & 7);
}

} // namespace

HeaderSearch readMlpMajorSync(const std::uint8_t* data, std::size_t size, StreamProperties& properties) {
    for (std::size_t at = 0; at + 3 < size; ++at) {
        if (data[at] != 0xF8 || data[at + 1] != 0x72 || data[at + 2] != 0x6F) continue;
        const std::uint8_t format = data[at + 3];
        if (format != TrueHdFormat && format != MlpFormat) continue;
        if (at + MajorSyncBytes > size) return HeaderSearch::needMore(at);
        BitReader sync(data + at + 4, size - at - 4);
        int sampleRate = 0;
        int channels = 0;
        if (format == MlpFormat) {
            sync.skip(4 + 4); // quantisation of the two channel groups
            sampleRate = sampleRateOf(sync.bits(4));
            sync.skip(4 + 11);
            channels = MlpChannels[sync.bits(5)];
        } else {
            sampleRate = sampleRateOf(sync.bits(4));
            sync.skip(4 + 2 + 2);
            const int sixChannel = trueHdChannels(sync.bits(5));
            sync.skip(2);
            const int eightChannel = trueHdChannels(sync.bits(13));
            channels = eightChannel != 0 ? eightChannel : sixChannel;
        }
        if (sync.bits(16) != Signature || sampleRate == 0 || channels == 0) continue;
        sync.skip(16 + 16); // flags, reserved
        const bool variableRate = sync.bit();
        const std::uint32_t peakRate = sync.bits(15);
        properties.Channels = channels;
        properties.SampleRate = sampleRate;
        // The peak data rate is in 1/16 bit per sample period.
        if (!variableRate) properties.BitRate = static_cast<std::uint32_t>((std::uint64_t{peakRate} * static_cast<std::uint64_t>(sampleRate) + 8) >> 4);
        return HeaderSearch::found();
    }
    return HeaderSearch::none();
}

} // namespace korvath
