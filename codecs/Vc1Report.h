#pragma once
// The VC-1 sequence analyser: reports the sequence header found in a stream's first chunk.

#include "EngineHost.h"
#include "Formatter.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace korvath {

// What the report said, field by field; a field is empty when the chunk did not reach it.
// When a chunk holds several sequence headers before the frame rate is reported, the later
// header's fields replace the earlier ones, as its lines follow theirs.
struct Vc1Details {
    std::optional<int> FramesBeforeHeader; // frame start codes before the first sequence header
    std::optional<int> Profile;            // PROFILE; 3 is Advanced
    std::optional<int> Level;              // LEVEL
    std::optional<int> ColourDiffFormat;   // COLORDIFF_FORMAT; 1 is 4:2:0
    std::optional<int> CodedWidth;
    std::optional<int> CodedHeight;
    std::optional<bool> Pulldown;
    std::optional<bool> Interlace;
    std::optional<int> DisplayWidth;
    std::optional<int> DisplayHeight;
    std::optional<int> AspectRatio;        // ASPECT_RATIO index
    // Frame rate: either explicit (FRAMERATEIND 1, FRAMERATEEXP) or numerator/denominator from
    // the tables (FRAMERATENR, FRAMERATEDR), each 0 when its code was forbidden or reserved.
    std::optional<bool> FrameRateExplicit;
    std::optional<int> FrameRateExp;       // FRAMERATEEXP, explicit rates only
    std::optional<int> FrameRateNr;        // FRAMERATENR, table rates only
    std::optional<int> FrameRateDr;        // FRAMERATEDR, table rates only
    std::optional<int> FrameRateNumerator;
    std::optional<int> FrameRateDenominator;
    std::optional<double> FrameRate;       // frames per second; empty when there was no denominator
    std::optional<std::uint64_t> FirstVideoPts;
};

// Logs the report of the sequence header(s) in one chunk and fills details (cleared first) as
// it goes. Reads only the chunk; nothing is kept between calls.
void reportVc1Sequence(const std::uint8_t* chunk, std::size_t length, std::uint64_t pts, MessageLog& log,
             const Formatter& format, Vc1Details& details);

} // namespace korvath
