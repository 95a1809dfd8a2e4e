#include "WavHeader.h"

namespace korvath {

namespace {

constexpr std::uint32_t Unknown32 = 0xFFFFFFFF; // RF64: the size is in the ds64 chunk
constexpr std::size_t ReserveBytes = 28;        // ds64: RIFF size, data size, sample count, table length
constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatExtensible = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM, as stored.
constexpr std::uint8_t PcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                           0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

class Writer {
public:
    void tag(const char* fourCc) { Out.insert(Out.end(), fourCc, fourCc + 4); }
    void u16(std::uint32_t v) { le(v, 2); }
    void u32(std::uint64_t v) { le(v, 4); }
    void u64(std::uint64_t v) { le(v, 8); }
    void bytes(const std::uint8_t* data, std::size_t n) { Out.insert(Out.end(), data, data + n); }
    std::vector<std::uint8_t> take() { return std::move(Out); }

private:
    void le(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) Out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> Out;
};

std::uint32_t fmtBytes(const WavFormat& format) { return format.extensible() ? 40 : 16; }

// The speakers of the channels: the LPCM header gives only their number, so only mono and
// stereo have positions of their own; more channels are left without (0).
std::uint32_t channelMask(int channels) {
    if (channels == 1) return 0x4; // front centre
    if (channels == 2) return 0x3; // front left, front right
    return 0;
}

} // namespace

std::size_t wavHeaderSize(const WavFormat& format) {
    return 12 + (8 + ReserveBytes) + (8 + fmtBytes(format)) + 8;
}

std::vector<std::uint8_t> wavHeader(const WavFormat& format, std::uint64_t dataBytes) {
    const std::uint64_t riffBytes = wavHeaderSize(format) - 8 + dataBytes;
    const bool rf64 = riffBytes > Unknown32;
    const auto frameBytes = static_cast<std::uint32_t>(format.frameBytes());
    Writer w;
    w.tag(rf64 ? "RF64" : "RIFF");
    w.u32(rf64 ? Unknown32 : riffBytes);
    w.tag("WAVE");
    w.tag(rf64 ? "ds64" : "JUNK");
    w.u32(ReserveBytes);
    w.u64(rf64 ? riffBytes : 0);
    w.u64(rf64 ? dataBytes : 0);
    w.u64(rf64 ? dataBytes / frameBytes : 0);
    w.u32(0); // no table of further sizes
    w.tag("fmt ");
    w.u32(fmtBytes(format));
    w.u16(format.extensible() ? FormatExtensible : FormatPcm);
    w.u16(static_cast<std::uint32_t>(format.Channels));
    w.u32(static_cast<std::uint32_t>(format.SampleRate));
    w.u32(static_cast<std::uint64_t>(format.SampleRate) * frameBytes);
    w.u16(frameBytes);
    w.u16(static_cast<std::uint32_t>(format.ContainerBytes * 8));
    if (format.extensible()) {
        w.u16(22);
        w.u16(static_cast<std::uint32_t>(format.ValidBits));
        w.u32(channelMask(format.Channels));
        w.bytes(PcmSubFormat, sizeof PcmSubFormat);
    }
    w.tag("data");
    w.u32(rf64 ? Unknown32 : dataBytes);
    return w.take();
}

} // namespace korvath
