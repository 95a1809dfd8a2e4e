#include "Vc1SequenceHeader.h"

#include "BitReader.h"

#include <array>

namespace korvath {

namespace {

constexpr std::uint8_t SequenceHeaderCode = 0x0F;
constexpr std::uint32_t AdvancedProfile = 3;
constexpr std::uint32_t ExplicitAspect = 15;

// ASPECT_RATIO 1 to 13: the sample aspect ratio.
constexpr std::array<Ratio, 14> SampleAspects{{
    {0, 1}, {1, 1}, {12, 11}, {10, 11}, {16, 11}, {40, 33}, {24, 11},
    {20, 11}, {32, 11}, {80, 33}, {18, 11}, {15, 11}, {64, 33}, {160, 99},
}};
// FRAMERATENR 1 to 7 and FRAMERATEDR 1 to 2.
constexpr std::array<std::uint32_t, 8> RateNumerators = {0, 24000, 25000, 30000, 50000, 60000, 48000, 72000};
constexpr std::array<std::uint32_t, 3> RateDenominators = {0, 1000, 1001};

} // namespace

HeaderSearch readVc1SequenceHeader(const std::uint8_t* data, std::size_t size, StreamProperties& properties) {
    const auto isSequenceHeader = [](std::uint8_t code) { return code == SequenceHeaderCode; };
    for (std::size_t at = findStartCode(data, size, 0, isSequenceHeader); at < size;
         at = findStartCode(data, size, at + 4, isSequenceHeader)) {
        BitReader header(data + at + 4, size - at - 4);
        if (header.bits(2) != AdvancedProfile) continue;
        header.skip(3 + 2 + 3 + 5 + 1); // LEVEL, COLORDIFF_FORMAT, FRMRTQ, BITRTQ, POSTPROCFLAG
        const std::uint32_t codedWidth = header.bits(12) * 2 + 2;
        const std::uint32_t codedHeight = header.bits(12) * 2 + 2;
        header.bit(); // PULLDOWN
        const bool interlace = header.bit();
        header.skip(1 + 1 + 1 + 1); // TFCNTRFLAG, FINTERPFLAG, reserved, PSF
        std::optional<Ratio> sampleAspect;
        std::optional<Ratio> displaySize;
        std::optional<Ratio> frameRate;
        if (header.bit()) { // DISPLAY_EXT
            const std::uint32_t displayWidth = header.bits(14) + 1;
            const std::uint32_t displayHeight = header.bits(14) + 1;
            displaySize = Ratio{displayWidth, displayHeight};
            if (header.bit()) { // ASPECT_RATIO_FLAG
                const std::uint32_t aspect = header.bits(4);
                if (aspect == ExplicitAspect) {
                    const std::uint32_t w = header.bits(8) + 1; // ASPECT_HORIZ_SIZE, ASPECT_VERT_SIZE
                    const std::uint32_t h = header.bits(8) + 1;
                    sampleAspect = Ratio{w, h};
                } else if (aspect > 0 && aspect < SampleAspects.size()) {
                    sampleAspect = SampleAspects[aspect];
                }
            }
            if (header.bit()) { // FRAMERATE_FLAG
                if (header.bit() == 0) {
                    const std::uint32_t nr = header.bits(8);
                    const std::uint32_t dr = header.bits(4);
                    if (nr > 0 && nr < RateNumerators.size() && dr > 0 && dr < RateDenominators.size())
                        frameRate = Ratio::reduced(RateNumerators[nr], RateDenominators[dr]);
                } else {
                    frameRate = Ratio::reduced(header.bits(16) + 1, 32); // FRAMERATEEXP, in 1/32 frames per second
                }
            }
        }
        if (header.overrun()) return HeaderSearch::needMore(at);

        properties.Width = static_cast<int>(codedWidth);
        properties.Height = static_cast<int>(codedHeight);
        properties.Interlaced = interlace;
        properties.FrameRate = frameRate;
        // The display aspect: the coded picture in its sample shape, else the display size.
        if (sampleAspect)
            properties.Aspect = Ratio::reduced(std::uint64_t{codedWidth} * sampleAspect->Num,
                                               std::uint64_t{codedHeight} * sampleAspect->Den);
        else if (displaySize)
            properties.Aspect = Ratio::reduced(displaySize->Num, displaySize->Den);
        else
            properties.Aspect = Ratio::reduced(codedWidth, codedHeight);
        return HeaderSearch::found();
    }
    return HeaderSearch::none();
}

} // namespace korvath
