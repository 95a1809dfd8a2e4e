/*
 * Decodes AC-3 and E-AC-3 sync frame headers and searches a buffer for the first believable one.
 * decodeDolbyHeader picks the field layout by bsid and fills one DolbyHeader; fields without a
 * valid value stay 0, which complete() then rejects. readDolbyHeader relies on that to pass over
 * chance sync words, and accepts a header only when another sync word follows at the computed
 * frame length.
 */
#include "DolbyHeader.h"

#include "BitReader.h"

#include <array>

namespace korvath {

namespace {

constexpr std::array<int, 4> SampleRates = {48000, 44100, 32000, 0};
constexpr std::array<int, 4> ReducedSampleRates = {24000, 22050, 16000, 0}; // E-AC-3 fscod2
// Nominal bit rate in kbit/s by frmsizecod / 2.
constexpr std::array<std::uint32_t, 19> BitRatesKbps = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                                        192, 224, 256, 320, 384, 448, 512, 576, 640};
// Full-bandwidth channels and channel-mode name by acmod.
constexpr std::array<int, 8> Channels = {2, 1, 2, 3, 3, 4, 4, 5};
constexpr std::array<const char*, 8> ChannelModes = {"1+1", "1/0", "2/0", "3/0", "2/1", "3/1", "2/2", "3/2"};
constexpr std::array<int, 4> BlocksPerFrame = {1, 2, 3, 6};

bool isPlus(std::uint32_t bsid) { return bsid >= 11 && bsid <= 16; }

// The reader must stand just after the sync word, and h.Bsid must already be set, because the rate
// shift depends on it.
void decodeAc3(BitReader& header, DolbyHeader& h) {
    header.skip(16); // crc1
    h.Fscod = static_cast<int>(header.bits(2));
    const std::uint32_t frmsizecod = header.bits(6);
    header.skip(5); // bsid
    h.Bsmod = static_cast<int>(header.bits(3));
    const std::uint32_t acmod = header.bits(3);
    // Present only with a centre channel beside others: acmod 3, 5 and 7. Skipping the wrong
    // number of bits here would misplace lfeon.
    if ((acmod & 1) && acmod != 1) header.skip(2); // cmixlev
    if (acmod & 4) header.skip(2);                 // surmixlev
    if (acmod == 2) header.skip(2);                // dsurmod
    h.LfeOn = static_cast<int>(header.bit());      // at the latest the last bit of byte 6
    h.Acmod = static_cast<int>(acmod);
    h.Blocks = 6;
    h.RateShift = h.Bsid == 9 || h.Bsid == 10 ? h.Bsid - 8 : 0;
    const int codedRate = SampleRates[static_cast<std::size_t>(h.Fscod)];
    // Returning here leaves frame size, sample rate and bit rate at 0, so the header counts as
    // incomplete.
    if (frmsizecod / 2 >= BitRatesKbps.size() || codedRate == 0) return;
    const std::uint32_t kbps = BitRatesKbps[frmsizecod / 2];
    // 16-bit words per frame of 1536 samples; at 44.1 kHz odd codes take the word left over.
    const std::uint32_t words = kbps * 96000 / static_cast<std::uint32_t>(codedRate) + (h.Fscod == 1 ? (frmsizecod & 1) : 0);
    // 448 kbit/s at 48 kHz is 448 * 96000 / 48000 = 896 words, or 1792 bytes. The size uses the
    // unshifted rate: with bsid 9 this frame keeps its 1792 bytes while the rates become 24000 Hz
    // and 224000 bit/s.
    h.FrameSize = static_cast<int>(words * 2);
    h.SampleRate = codedRate >> h.RateShift;
    h.BitRate = kbps * 1000 >> h.RateShift;
}

void decodeEac3(BitReader& header, DolbyHeader& h) {
    header.skip(2 + 3); // strmtyp, substreamid
    // The field holds the number of 16-bit words less one: 895 gives 1792 bytes. With six blocks
    // at 48 kHz that makes 1792 * 8 * 48000 / 1536 = 448000 bit/s.
    h.FrameSize = static_cast<int>((header.bits(11) + 1) * 2);
    h.Fscod = static_cast<int>(header.bits(2));
    const std::uint32_t code = header.bits(2); // fscod2 when fscod is 3, else numblkscod
    // Never 0, so the division for the bit rate below is defined.
    h.Blocks = h.Fscod == 3 ? 6 : BlocksPerFrame[code];
    h.SampleRate = h.Fscod == 3 ? ReducedSampleRates[code] : SampleRates[static_cast<std::size_t>(h.Fscod)];
    h.Acmod = static_cast<int>(header.bits(3));
    h.LfeOn = static_cast<int>(header.bit());
    // Bits per frame times frames per second.
    h.BitRate = static_cast<std::uint32_t>(std::uint64_t{static_cast<std::uint32_t>(h.FrameSize)} * 8 *
                                           static_cast<std::uint64_t>(h.SampleRate) /
                                           (static_cast<std::uint64_t>(h.Blocks) * 256));
}

} // namespace

int DolbyHeader::channels() const { return Channels[static_cast<std::size_t>(Acmod)] + LfeOn; }

DolbyHeader decodeDolbyHeader(const std::uint8_t* data) {
    DolbyHeader h;
    // Both layouts keep bsid in the top five bits of byte 5, so it can be read before the layout
    // is known.
    h.Bsid = data[5] >> 3;
    h.Plus = isPlus(static_cast<std::uint32_t>(h.Bsid));
    // These 40 bits just suffice: AC-3 with acmod 5 or 7 takes 35 up to acmod, 4 for the mix
    // levels and 1 for lfeon.
    BitReader header(data + 2, DolbyHeaderBytes - 2);
    if (h.Plus) decodeEac3(header, h);
    else decodeAc3(header, h);
    h.Mode = ChannelModes[static_cast<std::size_t>(h.Acmod)];
    return h;
}

HeaderSearch readDolbyHeader(const std::uint8_t* data, std::size_t size, StreamProperties& properties) {
    constexpr std::size_t HeaderBytes = 8;
    for (std::size_t at = 0; at + 1 < size; ++at) {
        if (data[at] != 0x0B || data[at + 1] != 0x77) continue;
        if (at + HeaderBytes > size) return HeaderSearch::needMore(at);
        const DolbyHeader header = decodeDolbyHeader(data + at);
        if (!header.complete()) continue;
        const std::size_t next = at + static_cast<std::size_t>(header.FrameSize);
        // The following sync word lies beyond the buffer, so this candidate can be neither
        // confirmed nor dropped; its offset is handed back.
        if (next + 2 > size) return HeaderSearch::needMore(at);
        if (data[next] != 0x0B || data[next + 1] != 0x77) continue;
        // Set only for a confirmed frame; on the other results properties is left untouched.
        properties.Channels = header.channels();
        properties.SampleRate = header.SampleRate;
        properties.BitRate = header.BitRate;
        return HeaderSearch::found();
    }
    return HeaderSearch::none();
}

} // namespace korvath
