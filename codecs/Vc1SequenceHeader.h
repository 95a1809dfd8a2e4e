#pragma once
// The VC-1 advanced-profile sequence header (00 00 01 0F), decoded once into one value that the
// read log's report and the stream's properties both read.

#include "HeaderSearch.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace korvath {

// The fields of one sequence header up to the frame rate; a field is empty when the bytes given
// ended before it or the header does not carry it.
struct Vc1SequenceHeader {
    std::optional<int> Profile;          // PROFILE; 3 is Advanced
    std::optional<int> Level;            // LEVEL
    std::optional<int> ColourDiffFormat; // COLORDIFF_FORMAT; 1 is 4:2:0
    std::optional<int> CodedWidth;       // (MAX_CODED_WIDTH + 1) * 2
    std::optional<int> CodedHeight;
    std::optional<bool> Pulldown;
    std::optional<bool> Interlace;
    std::optional<bool> DisplayExt;
    std::optional<int> DisplayWidth;     // DISP_HORIZ_SIZE + 1
    std::optional<int> DisplayHeight;
    std::optional<bool> AspectRatioFlag;
    std::optional<int> AspectRatio;      // ASPECT_RATIO index
    std::optional<Ratio> SampleAspect;   // from the index, or the explicit size of index 15
    std::optional<bool> FrameRateFlag;
    std::optional<bool> FrameRateExplicit; // FRAMERATEIND
    std::optional<int> FrameRateExp;     // FRAMERATEEXP, explicit rates only
    std::optional<int> FrameRateNr;      // FRAMERATENR, table rates only
    std::optional<int> FrameRateDr;      // FRAMERATEDR, table rates only
    // The table rate's numerator and denominator; each 0 when its code is forbidden or reserved.
    std::optional<int> FrameRateNumerator;
    std::optional<int> FrameRateDenominator;
    bool Complete = false; // every field up to the frame rate that the header carries was read

    // Frames per second, when the header gives a valid one.
    std::optional<Ratio> frameRate() const;
};

// Decodes the header whose first byte (after the start code) is data[0], as far as size goes.
Vc1SequenceHeader decodeVc1SequenceHeader(const std::uint8_t* data, std::size_t size);

// Coded picture size, display aspect ratio (from the display size and the sample aspect ratio),
// frame rate and interlace flag of the first advanced-profile sequence header.
HeaderSearch readVc1SequenceHeader(const std::uint8_t* data, std::size_t size, StreamProperties& properties);

} // namespace korvath
