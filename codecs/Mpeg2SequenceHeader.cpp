/*
 * Finds an MPEG-1 or MPEG-2 sequence header and reports picture size, frame rate, display aspect
 * and interlacing. The header alone isn't enough: a sequence extension behind it may add upper
 * size bits and a rate factor, so the search waits until the next start code shows whether there
 * is one. Nothing is written to the properties until both parts have been read.
 */
#include "Mpeg2SequenceHeader.h"

#include "BitReader.h"

#include <array>

namespace korvath {

namespace {

constexpr std::uint8_t SequenceHeaderCode = 0xB3;
constexpr std::uint8_t ExtensionStartCode = 0xB5;
constexpr std::uint32_t SequenceExtensionId = 1;

// frame_rate_code 1 to 8; 0 and 9 to 15 are forbidden or reserved.
constexpr std::array<Ratio, 9> FrameRates{{
    {0, 1}, {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60000, 1001}, {60, 1},
}};

// aspect_ratio_information 2 to 4 give the display aspect ratio; 1 is square samples.
constexpr std::array<Ratio, 5> DisplayAspects{{{0, 1}, {0, 1}, {4, 3}, {16, 9}, {221, 100}}};

} // namespace

HeaderSearch readMpeg2SequenceHeader(const std::uint8_t* data, std::size_t size, StreamProperties& properties) {
    const auto isSequenceHeader = [](std::uint8_t code) { return code == SequenceHeaderCode; };
    for (std::size_t at = findStartCode(data, size, 0, isSequenceHeader); at < size;
         at = findStartCode(data, size, at + 4, isSequenceHeader)) {
        BitReader header(data + at + 4, size - at - 4);
        std::uint32_t width = header.bits(12);
        std::uint32_t height = header.bits(12);
        const std::uint32_t aspect = header.bits(4);
        const std::uint32_t rateCode = header.bits(4);
        header.skip(18 + 1 + 10 + 1); // bit_rate_value, marker, vbv_buffer_size_value, constrained
        // Each matrix is present only if its flag is set, so the place of the second flag depends
        // on the first.
        if (header.bit()) header.skip(64 * 8); // intra_quantiser_matrix
        if (header.bit()) header.skip(64 * 8); // non_intra_quantiser_matrix
        if (header.overrun()) return HeaderSearch::needMore(at);
        // Such values mark a false or damaged header, and the search moves on to the next one. The
        // test also keeps rateCode inside FrameRates.
        if (width == 0 || height == 0 || rateCode == 0 || rateCode >= FrameRates.size()) continue;

        // The sequence extension follows at the next start code; without one the stream is MPEG-1.
        const std::size_t headerEnd = at + 4 + header.bytesUsed();
        const std::size_t next = findStartCode(data, size, headerEnd, [](std::uint8_t) { return true; });
        // findStartCode returns size when it finds nothing, so this covers both a missing start
        // code and one whose following byte has not come.
        if (next + 5 > size) return HeaderSearch::needMore(at);
        Ratio rate = FrameRates[rateCode];
        bool interlaced = false;
        if (data[next + 3] == ExtensionStartCode && (data[next + 4] >> 4) == SequenceExtensionId) {
            // Four bytes of start code and the 48 bits read below make ten.
            if (next + 10 > size) return HeaderSearch::needMore(at);
            BitReader extension(data + next + 4, size - next - 4);
            extension.skip(4 + 8);                        // extension id, profile_and_level_indication
            interlaced = extension.bit() == 0;            // progressive_sequence
            extension.skip(2);                            // chroma_format
            // The extension holds bits 12 and 13 of each dimension: a width of 7680 is coded as
            // 3584 in the header and 1 here, 3584 + 4096.
            width |= extension.bits(2) << 12;
            height |= extension.bits(2) << 12;
            extension.skip(12 + 1 + 8 + 1);               // bit_rate_extension, marker, vbv, low_delay
            const std::uint32_t rateN = extension.bits(2) + 1;
            const std::uint32_t rateD = extension.bits(5) + 1;
            // Both factors are coded less one: 30/1 with codes 1 and 0 becomes 60/1.
            rate = Ratio::reduced(std::uint64_t{rate.Num} * rateN, std::uint64_t{rate.Den} * rateD);
        }
        properties.Width = static_cast<int>(width);
        properties.Height = static_cast<int>(height);
        properties.FrameRate = rate;
        properties.Interlaced = interlaced;
        // With square samples the display aspect is that of the picture, so 640x480 gives 4:3.
        // Codes 0 and above 4 leave Aspect alone.
        if (aspect == 1) properties.Aspect = Ratio::reduced(width, height);
        else if (aspect < DisplayAspects.size() && aspect > 1) properties.Aspect = DisplayAspects[aspect];
        return HeaderSearch::found();
    }
    return HeaderSearch::none();
}

} // namespace korvath
