#pragma once
// Small EVO files for the runs' tests: each packet in a 2048-byte pack of its own, payloads
// made so that the frame counter finds exactly the frames asked for and nothing else looks
// like a start code.

#include "FileBytes.h"
#include "PsBuilder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace korvath::test {

class EvoFixture {
public:
    // VC-1 (stream id 0xFD with this extension), MPEG-2 (0xE0, 0xE1) or H.264 (0xE2, 0xE3):
    // frames frame start codes in packets of FramesPerPacket; the first packet has the PTS.
    EvoFixture& vc1(std::uint8_t extension, int frames, std::uint64_t pts);
    EvoFixture& video(std::uint8_t streamId, int frames, std::uint64_t pts);
    // One private stream 1 audio packet of this sub-stream with payloadSize bytes.
    EvoFixture& audio(std::uint8_t subStreamId, std::uint64_t pts, std::size_t payloadSize = 600,
                      const AudioHeader& header = {});
    // One MPEG audio packet (stream id 0xC0-0xCF).
    EvoFixture& mpegAudio(std::uint8_t streamId, std::uint64_t pts, std::size_t payloadSize = 400);
    // One subpicture packet (0x20-0x3F, 0x60-0x7F).
    EvoFixture& subpicture(std::uint8_t subStreamId, std::uint64_t pts, std::size_t size = 300);
    // One subpicture packet holding these bytes: a whole unit that fits one pack.
    EvoFixture& subpicture(std::uint8_t subStreamId, std::uint64_t pts, const Bytes& unit);

    const Bytes& bytes() const { return Builder.bytes(); }
    // Everything the fixture put into the payload of a stream, in order.
    const Bytes& payload(std::uint32_t key) const { return Payloads.at(key); }
    void write(const std::filesystem::path& path) const;

    static constexpr int FramesPerPacket = 200;
    static constexpr std::size_t FrameBytes = 8; // a start code and four bytes

    // Payload keys: the stream id for MPEG-2 and H.264, 0xFD00 + extension for VC-1,
    // 0xBD00 + sub-stream id for private stream 1.
    static constexpr std::uint32_t vc1Key(std::uint8_t extension) { return 0xFD00u + extension; }
    static constexpr std::uint32_t privateKey(std::uint8_t subStreamId) { return 0xBD00u + subStreamId; }

private:
    EvoFixture& frames(std::uint8_t code, int frames, std::uint64_t pts, bool extension);
    EvoFixture& onePack(std::uint32_t key, const Bytes& payload, const std::function<void()>& packet);

    PsBuilder Builder;
    std::map<std::uint32_t, Bytes> Payloads;
};


// A file of size bytes that holds head at its start, tail at tailOffset and holes elsewhere,
// so a large source costs next to no disk space. Up to padUpTo, the holes are covered by
// padding packets (their 6-byte headers written every 64 KiB) that the parser passes over in
// bulk; beyond it they stay zeros, which it scans byte by byte.
void writeSparse(const std::filesystem::path& path, const Bytes& head, std::uint64_t size,
                 const Bytes& tail = {}, std::uint64_t tailOffset = 0,
                 std::uint64_t padUpTo = UINT64_MAX);

// The file descriptors (on Windows: handles) this process has open.
int openDescriptors();

// The system's reason for not making a folder where a file stands ("Not a directory" on POSIX).
std::string folderOverFileReason();

} // namespace korvath::test
