/*
 * Turns one decoded value at a time into a finished report line: each function returns a string
 * that starts with three blanks, and logging it is left to the caller. Codes become words or
 * "Reserved", frame rates go through the caller's Formatter, and no state is kept between calls.
 */
#include "Vc1Lines.h"

#include <array>
#include <cstdio>

namespace korvath::vc1lines {

namespace {

// Sample aspect ratio by ASPECT_RATIO; 15 (an explicit ratio) shows nothing.
constexpr std::array<const char*, 16> AspectRatioTexts = {
    "unspecified",
    "1:1 (square samples)",
    "12:11 (704x576 4:3)",
    "10:11 (704x480 4:3)",
    "16:11 (704x576 16:9)",
    "40:33 (704x480 16:9)",
    "24:11 (352x576 4:3)",
    "20:11 (352x480 4:3)",
    "32:11 (352x576 16:9)",
    "80:33 (352x480 16:9)",
    "18:11 (48$576 4:3)",
    "15:11 (48$480 4:3)",
    "64:33 (528x576 16:9)",
    "160:99 (528x480 16:9)",
    "Reserved",
    "",
};

// Level is a three-bit field, so 5 to 7 can arrive and are shown as Reserved.
constexpr int HighestLevel = 4;

std::string flag(bool value) { return value ? "1" : "0"; }

} // namespace

std::string sequenceHeaderFound() { return "   Sequence Header found"; }

std::string framesBeforeFirstIFrame(int frames) {
    return "   " + std::to_string(frames) + " frames before first I-frame";
}

std::string profile(int profile) { return profile == 3 ? "   Advanced Profile" : "   Reserved Profile"; }

std::string level(int level) {
    return "   Level = " + (level > HighestLevel ? std::string("Reserved") : std::to_string(level));
}

std::string chromaFormat(int colourDiffFormat) {
    return colourDiffFormat == 1 ? "   Chroma Format = 4:2:0" : "   Chroma Format = Reserved";
}

std::string size(int width, int height) {
    return "   Size = " + std::to_string(width) + "x" + std::to_string(height);
}

std::string pulldown(bool pulldown) { return "   Pulldown = " + flag(pulldown); }
std::string interlace(bool interlace) { return "   Interlace = " + flag(interlace); }
std::string displayWidth(int width) { return "   Display Horizontal size = " + std::to_string(width); }
std::string displayHeight(int height) { return "   Display Vertical size = " + std::to_string(height); }

// The index must be 0 to 15, which a four-bit field guarantees; at() throws std::out_of_range for
// anything else, and a negative value becomes a huge index and throws too.
std::string aspectRatio(int aspectRatio) {
    return std::string("   Aspect ratio = ") + AspectRatioTexts.at(static_cast<std::size_t>(aspectRatio));
}

// Numerator and denominator codes share this text, so one header can log it twice.
std::string forbiddenFrameRate() { return "   Forbidden Frame Rate!"; }
std::string reservedFrameRate() { return "   Reserved Frame Rate!"; }

// No blank after "=" here, unlike the table rate's line.
std::string explicitFrameRate(double rate, const Formatter& format) { return "   Frame Rate =" + format.decimal(rate); }

// The rate comes already divided; numerator and denominator are only shown, as in "(30000/1001)".
std::string frameRate(double rate, int numerator, int denominator, const Formatter& format) {
    return "   Frame Rate = " + format.decimal(rate) + " (" + std::to_string(numerator) + "/" +
           std::to_string(denominator) + ")";
}

std::string firstVideoPts(std::uint64_t pts) {
    // Sixteen hex digits and the terminating null fill the buffer exactly; 90000 gives
    // 0000000000015F90.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(pts));
    return std::string("   First Video PTS = ") + hex;
}

} // namespace korvath::vc1lines
