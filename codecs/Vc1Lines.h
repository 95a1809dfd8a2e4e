#pragma once
// The lines of the VC-1 sequence report, each made from the value it shows.

#include "Formatter.h"

#include <cstdint>
#include <string>

namespace korvath::vc1lines {

std::string sequenceHeaderFound();
std::string framesBeforeFirstIFrame(int frames);
std::string profile(int profile);              // PROFILE
std::string level(int level);                  // LEVEL
std::string chromaFormat(int colourDiffFormat); // COLORDIFF_FORMAT
std::string size(int width, int height);
std::string pulldown(bool pulldown);
std::string interlace(bool interlace);
std::string displayWidth(int width);
std::string displayHeight(int height);
std::string aspectRatio(int aspectRatio);      // ASPECT_RATIO, 0 to 15
std::string forbiddenFrameRate();
std::string reservedFrameRate();
std::string explicitFrameRate(double rate, const Formatter& format);
std::string frameRate(double rate, int numerator, int denominator, const Formatter& format);
std::string firstVideoPts(std::uint64_t pts);

} // namespace korvath::vc1lines
