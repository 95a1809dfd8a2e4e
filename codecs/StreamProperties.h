#pragma once
// What a stream's own headers say about it, in the terms players and probes use: picture size,
// display aspect ratio, frame rate and scan for video; channels, sample rate and bit rate for
// audio. A field stays empty when the stream does not carry it (or its header was not found).

#include <cstdint>
#include <optional>
#include <string>

namespace korvath {

// A ratio in lowest terms.
struct Ratio {
    std::uint32_t Num = 0;
    std::uint32_t Den = 1;

    static Ratio reduced(std::uint64_t num, std::uint64_t den);
    bool operator==(const Ratio&) const = default;
};

struct StreamProperties {
    std::optional<int> Width;        // the picture shown (H.264 after cropping)
    std::optional<int> Height;
    std::optional<Ratio> Aspect;     // display aspect ratio
    std::optional<Ratio> FrameRate;  // frames per second
    std::optional<bool> Interlaced;  // the sequence may carry fields
    std::optional<int> Channels;
    std::optional<int> SampleRate;   // Hz
    std::optional<std::uint32_t> BitRate; // bits per second; empty for variable rates

    bool operator==(const StreamProperties&) const = default;
};

} // namespace korvath
