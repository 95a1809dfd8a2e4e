/*
 * Reads a transport stream file whole and rebuilds its PES packets in one pass, then cuts their
 * payloads into pieces in a second. Packets are not told apart by stream: whatever lies outside
 * the tables is appended to one buffer, so the file has to carry a single elementary stream. A
 * packet's start flag closes the buffer before it, and each finished buffer has its header parsed
 * for times and stripped.
 */
#include "TsPayloads.h"

#include "FileBytes.h"

#include <algorithm>
#include <stdexcept>

namespace korvath::test {

namespace {

constexpr std::size_t TsPacket = 188;
constexpr unsigned FirstStreamPid = 0x100; // ffmpeg's first elementary stream; its PMT is 0x1000
constexpr unsigned PmtPid = 0x1000;

// Gathers the 33 bits of a stamp from five bytes, skipping the marker bits between them; the cast
// drops the top bit. Bytes 21 00 05 BF 21 (hex) give 65536 + 24448 + 16 = 90000, one second.
Pts32 timeStamp(const std::uint8_t* p) {
    const std::uint64_t value = (static_cast<std::uint64_t>(p[0] & 0x0E) << 29) | (static_cast<std::uint64_t>(p[1]) << 22) |
                                (static_cast<std::uint64_t>(p[2] & 0xFE) << 14) | (static_cast<std::uint64_t>(p[3]) << 7) |
                                (p[4] >> 1);
    return Pts32(static_cast<std::uint32_t>(value));
}

// A whole PES packet: its payload with the times of its header.
PayloadChunk pesPayload(const Bytes& pes) {
    if (pes.size() < 9 || pes[0] != 0 || pes[1] != 0 || pes[2] != 1) throw std::runtime_error("a PES packet without a start code");
    PayloadChunk chunk;
    const std::uint8_t flags = pes[7];
    // Byte 8 counts the header bytes after it: 10, for two stamps of five bytes, puts the payload
    // at 19.
    const std::size_t headerEnd = 9 + pes[8];
    if ((flags & 0x80) && pes.size() >= 14) chunk.Times.Pts = timeStamp(&pes[9]);
    if ((flags & 0x40) && pes.size() >= 19) chunk.Times.Dts = timeStamp(&pes[14]);
    chunk.Data.assign(pes.begin() + static_cast<std::ptrdiff_t>(std::min(headerEnd, pes.size())), pes.end());
    return chunk;
}

} // namespace

std::vector<PayloadChunk> tsPayloads(const std::filesystem::path& file, std::size_t pieceSize) {
    const Bytes ts = readFile(file);
    if (ts.size() % TsPacket != 0) throw std::runtime_error(file.string() + " is not whole transport packets");
    std::vector<Bytes> packets;
    Bytes current;
    for (std::size_t at = 0; at < ts.size(); at += TsPacket) {
        const std::uint8_t* p = &ts[at];
        const unsigned pid = (p[1] & 0x1F) << 8 | p[2];
        if (p[0] != 0x47 || pid < FirstStreamPid || pid == PmtPid || !(p[3] & 0x10)) continue;
        std::size_t payload = 4;
        // The adaptation field's length byte does not count itself: a length of 7 moves the
        // payload from 4 to 12, one of 183 leaves none.
        if (p[3] & 0x20) payload += 1 + p[4];
        if (p[1] & 0x40 && !current.empty()) packets.push_back(std::move(current)), current.clear();
        if (payload < TsPacket) current.insert(current.end(), p + payload, p + TsPacket);
    }
    // No later start flag closes the last packet.
    if (!current.empty()) packets.push_back(std::move(current));

    std::vector<PayloadChunk> chunks;
    for (const Bytes& pes : packets) {
        PayloadChunk whole = pesPayload(pes);
        for (std::size_t at = 0; at < whole.Data.size(); at += pieceSize) {
            PayloadChunk piece;
            if (at == 0) piece.Times = whole.Times;
            const std::size_t take = std::min(pieceSize, whole.Data.size() - at);
            piece.Data.assign(whole.Data.begin() + static_cast<std::ptrdiff_t>(at),
                              whole.Data.begin() + static_cast<std::ptrdiff_t>(at + take));
            chunks.push_back(std::move(piece));
        }
    }
    return chunks;
}

} // namespace korvath::test
