#pragma once
// A feature split over FEATURE_1.EVO and FEATURE_2.EVO whose time stamps run on from the first
// file into the second: MPEG-2 video at 25 frames per second in decoding order (B-frames, so its
// time stamps go back and forth), and two Dolby Digital streams in 32 ms packets. The second
// file's DD.stream.00 can be moved off its place to make a gap (a positive shift) or an overlap,
// and the whole second file too; its time stamps can also jump inside the first file.

#include <cstdint>
#include <filesystem>

namespace korvath::test {

inline constexpr std::uint64_t SplitFeatureStart = 90000;
inline constexpr int SplitFeatureFrames = 36;  // per file: 1.44 s
inline constexpr std::uint64_t FrameTicks = 3600;
inline constexpr std::uint64_t AudioPacketTicks = 2880;

// Writes FEATURE_1.EVO and FEATURE_2.EVO into folder; shiftTicks moves DD.stream.00 (sub-stream
// 0x80) of the second file, restartTicks every stream of it (time stamps that start afresh),
// midJumpTicks DD.stream.00 in the second half of the first file (a jump inside one file).
void writeSplitFeature(const std::filesystem::path& folder, std::int64_t shiftTicks = 0, std::int64_t restartTicks = 0,
                       std::int64_t midJumpTicks = 0);

// Where the first file's DD.stream.00 jumps by midJumpTicks: its packet of this number (from 0).
inline constexpr int SplitFeatureMidJumpPacket = 22;

} // namespace korvath::test
