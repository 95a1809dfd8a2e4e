// The frame counter against a plain four-byte window, on hand-made, random and degenerate
// chunks, and at every chunk boundary through a start code.

#include "FrameCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace korvath {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t Mpeg2 = 0, H264 = 1, Vc1 = 2;
constexpr std::uint8_t Suffixes[] = {0x00, 0x09, 0x0D};

// The window as the format describes it: starts at 0, one byte shifted in at a time.
std::uint32_t windowCount(const std::uint8_t* chunk, std::size_t length, std::uint8_t videoType) {
    const std::uint32_t startCode = 0x00000100u | Suffixes[videoType];
    std::uint32_t window = 0, count = 0;
    for (std::size_t i = 0; i < length; ++i) {
        window = (window << 8) | chunk[i];
        if (window == startCode) ++count;
    }
    return count;
}

std::uint32_t count(const Bytes& chunk, std::uint8_t videoType) {
    return countVideoFrames(chunk.data(), chunk.size(), videoType);
}

struct HandCase {
    const char* Name;
    Bytes Chunk;
    std::uint8_t VideoType;
    std::uint32_t Expected;
};

TEST(FrameCounter, HandMadeChunks) {
    const HandCase cases[] = {
        {"empty chunk", {}, Mpeg2, 0},
        {"lone 01", {0x01}, Mpeg2, 0},
        {"01 00 at the start: zeros before the chunk complete it", {0x01, 0x00}, Mpeg2, 1},
        {"00 01 00 at the start", {0x00, 0x01, 0x00}, Mpeg2, 1},
        {"whole start code", {0x00, 0x00, 0x01, 0x00}, Mpeg2, 1},
        {"non-zero byte before 01 00", {0xFF, 0x01, 0x00}, Mpeg2, 0},
        {"non-zero byte two before 01 00", {0xFF, 0x00, 0x01, 0x00}, Mpeg2, 0},
        {"start code cut after its third byte", {0x00, 0x00, 0x01}, Mpeg2, 0},
        {"extra leading zero", {0x00, 0x00, 0x00, 0x01, 0x00}, Mpeg2, 1},
        {"back to back pictures", {0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00}, Mpeg2, 2},
        {"alternating 00 01", {0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00}, Mpeg2, 1},
        {"slice start code is no picture", {0x00, 0x00, 0x01, 0x01}, Mpeg2, 0},
        {"H.264 access unit delimiter", {0x00, 0x00, 0x01, 0x09, 0xF0}, H264, 1},
        {"H.264 delimiter is no MPEG-2 picture", {0x00, 0x00, 0x01, 0x09}, Mpeg2, 0},
        {"H.264 IDR slice is no delimiter", {0x00, 0x00, 0x01, 0x65}, H264, 0},
        {"VC-1 frame start code", {0x00, 0x00, 0x01, 0x0D}, Vc1, 1},
        {"VC-1 sequence header is no frame", {0x00, 0x00, 0x01, 0x0F}, Vc1, 0},
        {"MPEG-2 picture is no VC-1 frame", {0x00, 0x00, 0x01, 0x00}, Vc1, 0},
        {"unknown video type", {0x00, 0x00, 0x01, 0x00}, 3, 0},
    };
    for (const HandCase& c : cases) EXPECT_EQ(count(c.Chunk, c.VideoType), c.Expected) << c.Name;
}

// A start code split over two chunks is found in the second only while it still begins
// with 01: the zeros it lost are supplied by the fresh window, its 01 is not.
TEST(FrameCounter, StartCodeCutByChunkBoundary) {
    const Bytes stream = {0xAA, 0x00, 0x00, 0x01, 0x00, 0xBB};
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        const Bytes first(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
        const Bytes second(stream.begin() + static_cast<std::ptrdiff_t>(cut), stream.end());
        const std::uint32_t expected = cut == 4 ? 0 : 1;
        EXPECT_EQ(count(first, Mpeg2) + count(second, Mpeg2), expected) << "cut after byte " << cut;
    }
}

TEST(FrameCounter, DegenerateChunks) {
    struct Case {
        const char* Name;
        Bytes Chunk;
    };
    Bytes startCodeRuns;
    for (int i = 0; i < 1000; ++i) startCodeRuns.insert(startCodeRuns.end(), {0x00, 0x00, 0x01});
    Bytes vc1Frames;
    for (int i = 0; i < 1000; ++i) vc1Frames.insert(vc1Frames.end(), {0x00, 0x00, 0x01, 0x0D});
    const Case cases[] = {
        {"all zeros", Bytes(65536, 0x00)},
        {"all 01", Bytes(65536, 0x01)},
        {"00 00 01 repeated", startCodeRuns},
        {"VC-1 frame start codes back to back", vc1Frames},
    };
    for (const Case& c : cases)
        for (std::uint8_t type : {Mpeg2, H264, Vc1})
            EXPECT_EQ(count(c.Chunk, type), windowCount(c.Chunk.data(), c.Chunk.size(), type))
                << c.Name << ", video type " << int(type);
    EXPECT_EQ(count(startCodeRuns, Mpeg2), 999u);
    EXPECT_EQ(count(vc1Frames, Vc1), 1000u);
}

// Random bytes drawn mostly from 00, 01 and the three suffixes, so that start codes and near
// misses are frequent; chunks are cut anywhere out of a larger buffer, so the bytes around a
// chunk are often the very ones that would complete a start code if they were read.
TEST(FrameCounter, MatchesByteWindowOnRandomChunks) {
    std::mt19937 random(20240611);
    std::discrete_distribution<int> kind({40, 25, 20, 15});
    std::uniform_int_distribution<int> anyByte(0, 255), anySuffix(0, 2);
    Bytes buffer(1 << 16);
    for (std::uint8_t& byte : buffer) {
        switch (kind(random)) {
        case 0: byte = 0x00; break;
        case 1: byte = 0x01; break;
        case 2: byte = Suffixes[anySuffix(random)]; break;
        default: byte = static_cast<std::uint8_t>(anyByte(random)); break;
        }
    }
    std::uniform_int_distribution<std::size_t> start(0, buffer.size() - 1), shortLength(0, 40),
        longLength(0, 4096);
    for (int round = 0; round < 20000; ++round) {
        const std::size_t from = start(random);
        const std::size_t length =
            std::min(buffer.size() - from, round % 2 == 0 ? shortLength(random) : longLength(random));
        const std::uint8_t type = static_cast<std::uint8_t>(round % 3);
        // Copy the chunk so that a read outside it lands outside the allocation.
        const Bytes chunk(buffer.begin() + static_cast<std::ptrdiff_t>(from),
                          buffer.begin() + static_cast<std::ptrdiff_t>(from + length));
        ASSERT_EQ(countVideoFrames(buffer.data() + from, length, type),
                  windowCount(chunk.data(), chunk.size(), type))
            << "chunk at " << from << ", length " << length << ", video type " << int(type);
        ASSERT_EQ(count(chunk, type), windowCount(chunk.data(), chunk.size(), type));
    }
}

} // namespace
} // namespace korvath
