// The packer's output walked pack by pack with a reader of its own: every pack is 2048 bytes
// and tiled exactly by its packets, and the payload of each stream comes back whole, in order,
// with time stamps where they belong.

#include "EvoPacker.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace korvath::test {
namespace {

Bytes noise(std::size_t n, std::uint32_t seed) {
    Bytes out(n);
    for (std::uint8_t& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return out;
}

std::uint64_t readStamp(const std::uint8_t* p) {
    return (static_cast<std::uint64_t>(p[0] & 0x0E) << 29) | (static_cast<std::uint64_t>(p[1]) << 22) |
           (static_cast<std::uint64_t>(p[2] & 0xFE) << 14) | (static_cast<std::uint64_t>(p[3]) << 7) | (p[4] >> 1);
}

struct Packet {
    int Key = 0; // stream id, 0xFD00 | extension, or 0xBD00 | sub_stream_id
    std::optional<std::uint64_t> Pts;
    bool HasDts = false;
    Bytes Payload; // after the sub-stream header for private stream 1
};

// Walks packs; fails the test on any pack that is not tiled exactly by its packets.
std::vector<Packet> walk(const Bytes& file) {
    std::vector<Packet> packets;
    EXPECT_EQ(file.size() % PackSize, 0u);
    for (std::size_t pack = 0; pack + PackSize <= file.size(); pack += PackSize) {
        const std::uint8_t* p = &file[pack];
        EXPECT_EQ(Bytes(p, p + 4), (Bytes{0, 0, 1, 0xBA})) << "pack at " << pack;
        std::size_t at = PackHeaderSize + (p[13] & 7);
        while (at < PackSize) {
            EXPECT_EQ(Bytes(p + at, p + at + 3), (Bytes{0, 0, 1})) << "packet at " << pack + at;
            const std::uint8_t id = p[at + 3];
            const std::size_t length = static_cast<std::size_t>((p[at + 4] << 8) | p[at + 5]);
            const std::size_t end = at + 6 + length;
            if (id != 0xBB && id != 0xBE && id != 0xBF) {
                Packet packet{.Key = id};
                const std::uint8_t flags = p[at + 7];
                const std::size_t fields = at + 9;
                if (flags & 0x80) packet.Pts = readStamp(p + fields);
                packet.HasDts = (flags & 0xC0) == 0xC0;
                if (flags & 0x01) {
                    std::size_t ext = fields + ((flags & 0xC0) == 0xC0 ? 10 : (flags & 0x80) ? 5 : 0);
                    const std::uint8_t extFlags = p[ext++];
                    if (extFlags & 0x10) ext += 2;
                    if (extFlags & 0x01) packet.Key = 0xFD00 | p[ext + 1];
                }
                std::size_t payload = fields + p[at + 8];
                if (id == 0xBD) {
                    const std::uint8_t sub = p[payload];
                    packet.Key = 0xBD00 | sub;
                    payload += 1 + ((sub & 0xC0) == 0 || (sub & 0xE0) == 0x60 ? 0 : audioSubHeaderSize(sub));
                }
                packet.Payload.assign(p + payload, p + end);
                packets.push_back(std::move(packet));
            }
            at = end;
        }
        EXPECT_EQ(at, PackSize) << "pack at " << pack << " is not filled exactly";
    }
    return packets;
}

TEST(EvoPacker, PacksTileExactlyAndGiveEveryStreamBack) {
    EvoLayout layout;
    layout.Video.push_back({.StreamId = 0xE0, .Data = noise(30000, 1), .Seconds = 1.0});
    layout.Video.push_back({.StreamId = 0xFD, .StreamIdExtension = 0x55, .Data = noise(9000, 2), .Seconds = 1.0});
    layout.Audio.push_back({.SubStreamId = 0xC0, .Data = noise(7000, 3), .Seconds = 1.0});
    // 6-byte sample frames leave a gap of a few bytes: covered by PES stuffing
    layout.Audio.push_back({.SubStreamId = 0xA3, .Data = noise(12000, 4), .Seconds = 1.0, .Alignment = 6});
    layout.Audio.push_back({.SubStreamId = 0xB4, .Data = noise(2017, 5), .Seconds = 0.5});
    const Bytes bigUnit = noise(4500, 6);
    const Bytes smallUnit = noise(300, 7);
    layout.Subpictures.push_back({.SubStreamId = 0x20, .Units = {{100000, bigUnit}, {150000, smallUnit}}});

    const Bytes file = packEvo(layout);
    EXPECT_EQ(file, packEvo(layout)); // deterministic
    EXPECT_EQ(file[16], 0x01);        // a system header right after the first pack header
    EXPECT_EQ(file[17], 0xBB);

    std::map<int, Bytes> streams;
    std::map<int, std::uint64_t> lastPts;
    int subpicturePtsCount = 0;
    for (const Packet& packet : walk(file)) {
        Bytes& s = streams[packet.Key];
        const bool subpicture = packet.Key == 0xBD20;
        if (subpicture) {
            if (packet.Pts) {
                ++subpicturePtsCount;
                EXPECT_EQ(*packet.Pts, s.empty() ? 100000u : 150000u);
                EXPECT_EQ(s.size(), s.empty() ? 0u : bigUnit.size()); // a PTS only where a unit starts
            }
        } else {
            ASSERT_TRUE(packet.Pts) << std::hex << packet.Key;
            EXPECT_EQ(packet.HasDts, packet.Key < 0xBD00 || packet.Key >= 0xFD00);
            EXPECT_GE(*packet.Pts, s.empty() ? layout.StartPts : lastPts[packet.Key]);
            if (s.empty()) { EXPECT_EQ(*packet.Pts, layout.StartPts); }
            lastPts[packet.Key] = *packet.Pts;
            if (packet.Key == 0xBDA3 && s.size() + packet.Payload.size() < 12000) {
                EXPECT_EQ(packet.Payload.size() % 6, 0u);
            }
        }
        s.insert(s.end(), packet.Payload.begin(), packet.Payload.end());
    }
    EXPECT_EQ(subpicturePtsCount, 2);
    EXPECT_EQ(streams[0xE0], layout.Video[0].Data);
    EXPECT_EQ(streams[0xFD55], layout.Video[1].Data);
    EXPECT_EQ(streams[0xBDC0], layout.Audio[0].Data);
    EXPECT_EQ(streams[0xBDA3], layout.Audio[1].Data);
    EXPECT_EQ(streams[0xBDB4], layout.Audio[2].Data);
    Bytes units = bigUnit;
    units.insert(units.end(), smallUnit.begin(), smallUnit.end());
    EXPECT_EQ(streams[0xBD20], units);
    EXPECT_LT(lastPts[0xBDB4], 90000u + 45000u); // half a second of MLP
    EXPECT_GT(lastPts[0xBDB4], 90000u + 40000u);
}

} // namespace
} // namespace korvath::test
