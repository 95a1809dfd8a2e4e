/*
 * Decodes the header bits strictly front to back into optional fields and stops at the first field
 * that is cut short, so earlier fields stay filled and Complete stays false. One FieldReader is
 * handed from the main decoder to the display extension and on to the frame rate, which makes the
 * order of reads the layout itself. The search function at the end tries start codes in turn and
 * copies the first complete advanced-profile header into the stream properties.
 */
#include "Vc1SequenceHeader.h"

#include "BitReader.h"

#include <array>

namespace korvath {

namespace {

constexpr std::uint8_t SequenceHeaderCode = 0x0F;
constexpr int AdvancedProfile = 3;
constexpr std::uint32_t ExplicitAspect = 15;

// ASPECT_RATIO 1 to 13: the sample aspect ratio.
constexpr std::array<Ratio, 14> SampleAspects{{
    {0, 1}, {1, 1}, {12, 11}, {10, 11}, {16, 11}, {40, 33}, {24, 11},
    {20, 11}, {32, 11}, {80, 33}, {18, 11}, {15, 11}, {64, 33}, {160, 99},
}};
// FRAMERATENR and FRAMERATEDR as rates times 1000; 0 for a forbidden or reserved code.
constexpr std::array<int, 8> RateNumerators = {0, 24000, 25000, 30000, 50000, 60000, 48000, 72000};
constexpr std::array<int, 3> RateDenominators = {0, 1000, 1001};

// Codes past the table's end give 0, the same as a forbidden code: FRAMERATENR can be up to 255,
// but only 1 to 7 have a rate.
template <std::size_t N>
int fromTable(const std::array<int, N>& table, std::uint32_t code) {
    return code < N ? table[code] : 0;
}

// Reads fields in order and keeps each only when its bits were all there.
class FieldReader {
public:
    FieldReader(const std::uint8_t* data, std::size_t size) : Bits(data, size) {}

    // The bits are taken first and checked afterwards, so a short read leaves the field as it was.
    // T follows the field, which lets one-bit flags land in optional<bool>.
    template <typename T = int>
    bool read(int count, std::optional<T>& field) {
        const std::uint32_t value = Bits.bits(count);
        if (Bits.overrun()) return false;
        field = static_cast<T>(value);
        return true;
    }
    bool skip(int count) {
        Bits.skip(static_cast<std::size_t>(count));
        return !Bits.overrun();
    }

private:
    BitReader Bits;
};

// Complete means that nothing was cut off, not that the rate is valid: a header without a rate, or
// with a reserved code, is complete too.
void decodeFrameRate(FieldReader& r, Vc1SequenceHeader& h) {
    if (!r.read(1, h.FrameRateFlag)) return;
    if (!*h.FrameRateFlag) { h.Complete = true; return; }
    if (!r.read(1, h.FrameRateExplicit)) return;
    if (*h.FrameRateExplicit) {
        if (r.read(16, h.FrameRateExp)) h.Complete = true;
        return;
    }
    if (!r.read(8, h.FrameRateNr) || !r.read(4, h.FrameRateDr)) return;
    h.FrameRateNumerator = fromTable(RateNumerators, static_cast<std::uint32_t>(*h.FrameRateNr));
    h.FrameRateDenominator = fromTable(RateDenominators, static_cast<std::uint32_t>(*h.FrameRateDr));
    h.Complete = true;
}

// Sizes are stored minus one, so 719 means 720. Width is set before height is read, so a short
// header can have the first without the second.
void decodeDisplayExtension(FieldReader& r, Vc1SequenceHeader& h) {
    std::optional<int> size;
    if (!r.read(14, size)) return;
    h.DisplayWidth = *size + 1;
    if (!r.read(14, size)) return;
    h.DisplayHeight = *size + 1;
    if (!r.read(1, h.AspectRatioFlag)) return;
    if (*h.AspectRatioFlag) {
        if (!r.read(4, h.AspectRatio)) return;
        // Indexes 0 and 14 set no SampleAspect, and decoding still goes on to the frame rate.
        const auto aspect = static_cast<std::uint32_t>(*h.AspectRatio);
        if (aspect == ExplicitAspect) {
            std::optional<int> width, height; // ASPECT_HORIZ_SIZE, ASPECT_VERT_SIZE
            // These 16 bits must be consumed even if the shape is not wanted, since the frame rate
            // follows them. Each is stored minus one: 15 and 10 give 16:11.
            if (!r.read(8, width) || !r.read(8, height)) return;
            h.SampleAspect = Ratio{static_cast<std::uint32_t>(*width + 1), static_cast<std::uint32_t>(*height + 1)};
        } else if (aspect > 0 && aspect < SampleAspects.size()) {
            h.SampleAspect = SampleAspects[aspect];
        }
    }
    decodeFrameRate(r, h);
}

} // namespace

// An explicit rate wins: FRAMERATEEXP 799 gives 800/32, or 25 frames per second. A table rate
// needs both parts above 0, which also keeps a zero denominator out.
std::optional<Ratio> Vc1SequenceHeader::frameRate() const {
    if (FrameRateExplicit.value_or(false) && FrameRateExp)
        return Ratio::reduced(static_cast<std::uint64_t>(*FrameRateExp) + 1, 32); // in 1/32 frames per second
    if (FrameRateNumerator.value_or(0) > 0 && FrameRateDenominator.value_or(0) > 0)
        return Ratio::reduced(static_cast<std::uint64_t>(*FrameRateNumerator),
                              static_cast<std::uint64_t>(*FrameRateDenominator));
    return std::nullopt;
}

Vc1SequenceHeader decodeVc1SequenceHeader(const std::uint8_t* data, std::size_t size) {
    Vc1SequenceHeader h;
    FieldReader r(data, size);
    if (!r.read(2, h.Profile) || !r.read(3, h.Level) || !r.read(2, h.ColourDiffFormat)) return h;
    std::optional<int> coded;
    // These nine unused bits complete the first two bytes, so the coded width starts at byte 2.
    if (!r.skip(3 + 5 + 1) || !r.read(12, coded)) return h; // FRMRTQ, BITRTQ, POSTPROCFLAG
    // The field counts pairs of pixels minus one: 959 gives 1920, and the 12-bit maximum of 4095
    // gives 8192.
    h.CodedWidth = *coded * 2 + 2;
    if (!r.read(12, coded)) return h;
    h.CodedHeight = *coded * 2 + 2;
    if (!r.read(1, h.Pulldown) || !r.read(1, h.Interlace)) return h;
    // Skipping these four bits puts DISPLAY_EXT at bit 1 of byte 5.
    if (!r.skip(1 + 1 + 1 + 1) || !r.read(1, h.DisplayExt)) return h; // TFCNTRFLAG, FINTERPFLAG, reserved, PSF
    if (*h.DisplayExt) decodeDisplayExtension(r, h);
    else h.Complete = true;
    return h;
}

HeaderSearch readVc1SequenceHeader(const std::uint8_t* data, std::size_t size, StreamProperties& properties) {
    const auto isSequenceHeader = [](std::uint8_t code) { return code == SequenceHeaderCode; };
    for (std::size_t at = findStartCode(data, size, 0, isSequenceHeader); at < size;
         at = findStartCode(data, size, at + 4, isSequenceHeader)) {
        // Decoding starts just past the four-byte start code; the unsigned size relies on all four
        // bytes lying within the data.
        const Vc1SequenceHeader header = decodeVc1SequenceHeader(data + at + 4, size - at - 4);
        // An empty profile counts as 0, so a header cut before its first field is passed over as
        // well.
        if (header.Profile.value_or(0) != AdvancedProfile) continue;
        // Properties are still untouched here, and the caller gets the position of the unfinished
        // header.
        if (!header.Complete) return HeaderSearch::needMore(at);

        // Complete guarantees that the fields dereferenced from here on are filled, including
        // DisplayHeight whenever DisplayWidth is. For the aspect, 720x576 with 16:11 samples gives
        // 11520:6336, which is 20:11.
        const auto codedWidth = static_cast<std::uint32_t>(*header.CodedWidth);
        const auto codedHeight = static_cast<std::uint32_t>(*header.CodedHeight);
        properties.Width = *header.CodedWidth;
        properties.Height = *header.CodedHeight;
        properties.Interlaced = *header.Interlace;
        properties.FrameRate = header.frameRate();
        // The display aspect: the coded picture in its sample shape, else the display size.
        if (header.SampleAspect)
            properties.Aspect = Ratio::reduced(std::uint64_t{codedWidth} * header.SampleAspect->Num,
                                               std::uint64_t{codedHeight} * header.SampleAspect->Den);
        else if (header.DisplayWidth)
            properties.Aspect = Ratio::reduced(static_cast<std::uint64_t>(*header.DisplayWidth),
                                               static_cast<std::uint64_t>(*header.DisplayHeight));
        else
            properties.Aspect = Ratio::reduced(codedWidth, codedHeight);
        return HeaderSearch::found();
    }
    return HeaderSearch::none();
}

} // namespace korvath
