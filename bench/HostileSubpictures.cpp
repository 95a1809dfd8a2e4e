/*
 * Builds the EVO round by round: each round fills one pack per stream in a shared buffer and
 * writes them all at once, which interleaves the streams. Only the first round carries a time
 * stamp and a claimed size; later packs hold a sub-stream byte and zeros.
 */
#include "HostileSubpictures.h"

#include "EvoPackets.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace korvath::bench {

namespace {

constexpr std::uint32_t MuxRate = 25200; // 10.08 Mbit/s in units of 50 bytes

// Streams 0 to 31 map to 0x20-0x3F and 32 to 63 to 0x60-0x7F.
std::uint8_t subStreamOf(int stream) { return static_cast<std::uint8_t>(stream < 32 ? 0x20 + stream : 0x60 + stream - 32); }

// One pack of a stream: its first carries the PTS and the unit's header, the others its payload.
void putPack(std::uint8_t* pack, std::uint64_t index, int stream, bool first, std::uint32_t claimBytes) {
    std::uint8_t* p = putPackHeader(pack, index * 10, MuxRate);
    PesHeader header{PrivateStream1};
    // Set before the size is computed, since the PTS lengthens the PES header. 90000 is one
    // second, the same for every stream.
    if (first) header.Pts = 90000;
    const std::size_t payload = PackSize - static_cast<std::size_t>(p - pack) - pesHeaderSize(header);
    p = putPesHeader(p, header, payload);
    *p++ = subStreamOf(stream);
    std::fill(p, pack + PackSize, std::uint8_t{0});
    if (first) { // an 8-bit unit: 0x0000, then its 32-bit size
        // p is past the sub-stream byte, and the fill left p[0] and p[1] zero. A claim of 2.5 MiB
        // is stored as 00 28 00 00.
        p[2] = static_cast<std::uint8_t>(claimBytes >> 24);
        p[3] = static_cast<std::uint8_t>(claimBytes >> 16);
        p[4] = static_cast<std::uint8_t>(claimBytes >> 8);
        p[5] = static_cast<std::uint8_t>(claimBytes);
    }
}

} // namespace

void writeHostileSubpictureEvo(const std::string& path, std::uint32_t claimBytes, std::uint64_t payloadBytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Cannot create \"" + path + "\"");
    // Rounds up, so 2049 bytes take two packs. Headers use part of each pack.
    const std::uint64_t packsPerStream = (payloadBytes + PackSize - 1) / PackSize;
    std::vector<std::uint8_t> packs(PackSize * HostileStreams);
    std::uint64_t index = 0;
    for (std::uint64_t round = 0; round < packsPerStream; ++round) {
        for (int stream = 0; stream < HostileStreams; ++stream)
            putPack(packs.data() + PackSize * static_cast<std::size_t>(stream), index++, stream, round == 0, claimBytes);
        out.write(reinterpret_cast<const char*>(packs.data()), static_cast<std::streamsize>(packs.size()));
    }
    if (!out.flush()) throw std::runtime_error("Cannot write \"" + path + "\"");
}

} // namespace korvath::bench
