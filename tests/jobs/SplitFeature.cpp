/*
 * Writes a feature split over two files, each with one video stream and two audio sub-streams. The
 * second file starts where the first one's video ends, moved by restartTicks. Only sub-stream 0x80
 * gets the time shifts, while 0x81 keeps its regular times beside it.
 */
#include "SplitFeature.h"

#include "EvoFixture.h"

#include <algorithm>
#include <vector>

namespace korvath::test {

namespace {

// One file: its packets in the order of their decoding times.
EvoFixture featurePart(std::uint64_t start, std::int64_t shiftTicks, std::int64_t midJumpTicks) {
    // The audio must fill the video's length with whole packets, or the assertion stops the build.
    constexpr int AudioPackets = static_cast<int>(SplitFeatureFrames * FrameTicks / AudioPacketTicks);
    static_assert(AudioPackets * AudioPacketTicks == SplitFeatureFrames * FrameTicks);
    // Time decides only the packet's place in the file; Pts is the stamp it carries.
    struct Packet {
        std::uint64_t Time;
        std::uint64_t Pts;
        int SubStream; // 0: video
    };
    std::vector<Packet> packets;
    // I P B B... shown as 0, 1, 2 but decoded as 2, 0, 1: each group's last frame first.
    for (int group = 0; group < SplitFeatureFrames; group += 3)
        for (const int shown : {group + 2, group, group + 1})
            packets.push_back({start + static_cast<std::uint64_t>(group) * FrameTicks, start + static_cast<std::uint64_t>(shown) * FrameTicks, 0});
    for (int i = 0; i < AudioPackets; ++i) {
        const std::uint64_t pts = start + static_cast<std::uint64_t>(i) * AudioPacketTicks;
        // Signed, as a shift may be negative. Time stays unmoved, so a shift changes the stamp but
        // not the packet order.
        const std::int64_t moved = shiftTicks + (i >= SplitFeatureMidJumpPacket ? midJumpTicks : 0);
        packets.push_back({pts, static_cast<std::uint64_t>(static_cast<std::int64_t>(pts) + moved), 0x80});
        packets.push_back({pts, pts, 0x81});
    }
    // Must be stable: the three frames of a group share one Time and have to keep their decoding
    // order, and video stays ahead of audio at equal times.
    std::stable_sort(packets.begin(), packets.end(), [](const Packet& a, const Packet& b) { return a.Time < b.Time; });
    EvoFixture file;
    for (const Packet& packet : packets) {
        if (packet.SubStream == 0) file.video(0xE0, 1, packet.Pts);
        else file.audio(static_cast<std::uint8_t>(packet.SubStream), packet.Pts);
    }
    return file;
}

} // namespace

void writeSplitFeature(const std::filesystem::path& folder, std::int64_t shiftTicks, std::int64_t restartTicks,
                       std::int64_t midJumpTicks) {
    std::filesystem::create_directories(folder);
    featurePart(SplitFeatureStart, 0, midJumpTicks).write(folder / "FEATURE_1.EVO");
    // A negative restartTicks makes the second file's times overlap the first's.
    const auto second = static_cast<std::int64_t>(SplitFeatureStart + SplitFeatureFrames * FrameTicks) + restartTicks;
    featurePart(static_cast<std::uint64_t>(second), shiftTicks, 0).write(folder / "FEATURE_2.EVO");
}

} // namespace korvath::test
