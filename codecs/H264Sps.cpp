/*
 * Finds a sequence parameter set among the NAL units at hand and turns it into picture size,
 * aspect, frame rate and interlacing. Each candidate unit is cut out at the next start code, freed
 * of its emulation prevention bytes and read bit by bit in parseSps. Most fields have variable
 * length, so even those that are not used must be read in their exact order to reach the ones that
 * are. The results gather in a fresh StreamProperties and reach the caller only when the whole
 * parse succeeds.
 */
#include "H264Sps.h"

#include "BitReader.h"

#include <array>
#include <vector>

namespace korvath {

namespace {

constexpr std::uint8_t SpsNalType = 7;
constexpr std::uint32_t ExtendedSar = 255;

// aspect_ratio_idc 1 to 16: the sample aspect ratio.
constexpr std::array<Ratio, 17> SampleAspects{{
    {0, 1}, {1, 1}, {12, 11}, {10, 11}, {16, 11}, {40, 33}, {24, 11}, {20, 11}, {32, 11},
    {80, 33}, {18, 11}, {15, 11}, {64, 33}, {160, 99}, {4, 3}, {3, 2}, {2, 1},
}};

// Profiles whose SPS carries chroma format, bit depths and scaling matrices.
bool hasChromaInfo(std::uint32_t profile) {
    constexpr std::uint32_t Profiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
    for (std::uint32_t p : Profiles)
        if (p == profile) return true;
    return false;
}

// The values themselves don't matter, but they decide how many codes the list takes, so they have
// to be followed. Once next becomes 0, the rest of the list repeats last and takes no more bits: a
// first delta of -8 gives (8 - 8 + 256) % 256 = 0, and the list ends after one code.
void skipScalingList(BitReader& sps, int size) {
    std::int32_t last = 8, next = 8;
    for (int j = 0; j < size; ++j) {
        if (next != 0) next = (last + sps.se() + 256) % 256;
        if (next != 0) last = next;
        // parseSps tests the same two conditions after its last field, so leaving early here is
        // enough to stop a broken list.
        if (sps.overrun() || sps.invalid()) return;
    }
}

// The NAL unit's payload without its emulation prevention bytes (00 00 03 -> 00 00).
std::vector<std::uint8_t> unescaped(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out;
    out.reserve(size);
    int zeros = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // The count restarts after a dropped byte, so 00 00 03 00 00 03 01 becomes 00 00 00 00 01.
        if (zeros >= 2 && data[i] == 0x03) {
            zeros = 0;
            continue;
        }
        zeros = data[i] == 0 ? zeros + 1 : 0;
        out.push_back(data[i]);
    }
    return out;
}

// Cut means the bits ran out, which more bytes may cure; Invalid means a value that more bytes
// cannot change.
enum class Parse { Done, Cut, Invalid };

Parse parseSps(BitReader& sps, StreamProperties& properties) {
    const std::uint32_t profile = sps.bits(8);
    sps.skip(8 + 8); // constraint flags, level_idc
    sps.ue();        // seq_parameter_set_id
    // Profiles without the chroma fields are 4:2:0, which is format 1; the crop units below depend
    // on it.
    std::uint32_t chromaFormat = 1;
    bool separatePlanes = false;
    if (hasChromaInfo(profile)) {
        chromaFormat = sps.ue();
        if (chromaFormat > 3) return Parse::Invalid;
        if (chromaFormat == 3) separatePlanes = sps.bit();
        sps.ue();  // bit_depth_luma_minus8
        sps.ue();  // bit_depth_chroma_minus8
        sps.bit(); // qpprime_y_zero_transform_bypass_flag
        if (sps.bit()) { // seq_scaling_matrix_present_flag
            // The first six lists are 4x4 with 16 entries, the others 8x8 with 64. There are two
            // 8x8 lists, or six in 4:4:4.
            const int lists = chromaFormat != 3 ? 8 : 12;
            for (int i = 0; i < lists; ++i)
                if (sps.bit()) skipScalingList(sps, i < 6 ? 16 : 64);
        }
    }
    sps.ue(); // log2_max_frame_num_minus4
    const std::uint32_t pocType = sps.ue();
    if (pocType == 0) {
        sps.ue(); // log2_max_pic_order_cnt_lsb_minus4
    } else if (pocType == 1) {
        sps.bit(); // delta_pic_order_always_zero_flag
        sps.se();  // offset_for_non_ref_pic
        sps.se();  // offset_for_top_to_bottom_field
        const std::uint32_t cycle = sps.ue();
        if (cycle > 255) return Parse::Invalid;
        // The offsets are read only to get past them; the loop gives up as soon as the bits run
        // out.
        for (std::uint32_t i = 0; i < cycle && !sps.overrun(); ++i) sps.se();
    } else if (pocType > 2) {
        return Parse::Invalid;
    }
    sps.ue();  // max_num_ref_frames
    sps.bit(); // gaps_in_frame_num_value_allowed_flag
    const std::uint32_t widthInMbs = sps.ue() + 1;
    // A map unit is one macroblock row of a frame, or of a single field when frameMbsOnly is
    // false; the height is then doubled below.
    const std::uint32_t heightInMapUnits = sps.ue() + 1;
    const bool frameMbsOnly = sps.bit();
    if (!frameMbsOnly) sps.bit(); // mb_adaptive_frame_field_flag
    sps.bit();                    // direct_8x8_inference_flag
    std::uint32_t cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
    if (sps.bit()) {
        cropLeft = sps.ue();
        cropRight = sps.ue();
        cropTop = sps.ue();
        cropBottom = sps.ue();
    }
    std::optional<Ratio> sampleAspect;
    std::optional<Ratio> frameRate;
    if (sps.bit()) { // vui_parameters_present_flag
        if (sps.bit()) { // aspect_ratio_info_present_flag
            const std::uint32_t idc = sps.bits(8);
            if (idc == ExtendedSar) {
                const std::uint32_t w = sps.bits(16);
                const std::uint32_t h = sps.bits(16);
                // A zero on either side means an unspecified ratio, so no aspect is reported.
                if (w != 0 && h != 0) sampleAspect = Ratio{w, h};
            } else if (idc > 0 && idc < SampleAspects.size()) {
                sampleAspect = SampleAspects[idc];
            }
        }
        if (sps.bit()) sps.bit();  // overscan_info_present_flag, overscan_appropriate_flag
        if (sps.bit()) {           // video_signal_type_present_flag
            sps.skip(3 + 1);       // video_format, video_full_range_flag
            if (sps.bit()) sps.skip(8 + 8 + 8); // colour description
        }
        if (sps.bit()) { // chroma_loc_info_present_flag
            sps.ue();
            sps.ue();
        }
        if (sps.bit()) { // timing_info_present_flag
            // One unit per tick and a time scale of 50 give 50 / 2, or 25 frames per second. The
            // rest of the VUI is not needed, so reading ends here.
            const std::uint32_t unitsInTick = sps.bits(32);
            const std::uint32_t timeScale = sps.bits(32);
            // A tick is a field period: two make a frame.
            if (unitsInTick != 0 && timeScale != 0) frameRate = Ratio::reduced(timeScale, 2ull * unitsInTick);
        }
    }
    // Overrun is tested before the values, so that a set cut short can be tried again instead of
    // being rejected.
    if (sps.overrun()) return Parse::Cut;
    // 1024 macroblocks are 16384 samples.
    if (sps.invalid() || widthInMbs > 1024 || heightInMapUnits > 1024) return Parse::Invalid;

    // Cropping is counted in chroma samples, and in field lines when pictures may be fields.
    const std::uint32_t chromaArrayType = separatePlanes ? 0 : chromaFormat;
    const std::uint32_t cropUnitX = chromaArrayType == 1 || chromaArrayType == 2 ? 2 : 1;
    const std::uint32_t cropUnitY = (chromaArrayType == 1 ? 2 : 1) * (frameMbsOnly ? 1 : 2);
    const std::int64_t width = std::int64_t{widthInMbs} * 16 - std::int64_t{cropUnitX} * (cropLeft + cropRight);
    const std::int64_t height =
        std::int64_t{heightInMapUnits} * 16 * (frameMbsOnly ? 1 : 2) - std::int64_t{cropUnitY} * (cropTop + cropBottom);
    if (width <= 0 || height <= 0) return Parse::Invalid;

    properties.Width = static_cast<int>(width);
    properties.Height = static_cast<int>(height);
    properties.Interlaced = !frameMbsOnly;
    // The display aspect is the picture's shape times that of a sample: 1440x1080 with 4:3 samples
    // gives 5760:3240, or 16:9.
    if (sampleAspect)
        properties.Aspect = Ratio::reduced(std::uint64_t(width) * sampleAspect->Num, std::uint64_t(height) * sampleAspect->Den);
    if (frameRate) properties.FrameRate = frameRate;
    return Parse::Done;
}

} // namespace

HeaderSearch readH264Sps(const std::uint8_t* data, std::size_t size, StreamProperties& properties) {
    // The mask drops the two nal_ref_idc bits, so 0x67 and 0x27 both match.
    const auto isSps = [](std::uint8_t nal) { return (nal & 0x9F) == SpsNalType; }; // forbidden bit 0, any nal_ref_idc
    for (std::size_t at = findStartCode(data, size, 0, isSps); at < size; at = findStartCode(data, size, at + 4, isSps)) {
        // The NAL unit ends at the next 00 00 00 or 00 00 01.
        const std::size_t begin = at + 4;
        std::size_t end = begin;
        while (end + 2 < size && !(data[end] == 0 && data[end + 1] == 0 && data[end + 2] <= 1)) ++end;
        const bool ended = end + 2 < size;
        // Without an end marker the unit runs to the last byte at hand and may still be
        // incomplete.
        if (!ended) end = size;
        const std::vector<std::uint8_t> payload = unescaped(data + begin, end - begin);
        BitReader sps(payload.data(), payload.size());
        StreamProperties found;
        switch (parseSps(sps, found)) {
        case Parse::Done:
            properties = found;
            return HeaderSearch::found();
        case Parse::Cut:
            // Only a unit that reaches the end of the bytes can grow, so only then is it worth
            // asking for more.
            if (!ended) return HeaderSearch::needMore(at);
            break; // a unit too short for its own fields: not an SPS to trust
        case Parse::Invalid: break;
        }
    }
    return HeaderSearch::none();
}

} // namespace korvath
