/*
 * Assembles program stream headers and filler packets byte by byte in a buffer the caller
 * provides, which must have room for everything written. The functions share no state: a pack is
 * built by passing each returned position to the next call. systemHeaderSize and pesHeaderSize
 * tell the space needed in advance, and the writers derive their length fields from the same
 * calculations, so a change to a header's layout must be made in both places.
 */
#include "EvoPackets.h"

#include <cstring>
#include <iterator>

namespace korvath::bench {
namespace {

std::uint8_t* putStartCode(std::uint8_t* p, std::uint8_t streamId) {
    p[0] = 0x00;
    p[1] = 0x00;
    p[2] = 0x01;
    p[3] = streamId;
    return p + 4;
}

// Only the low 16 bits are kept, so a length must not exceed 65535. 2042 is 0x07FA and becomes 07
// FA.
std::uint8_t* putBigEndian16(std::uint8_t* p, std::size_t value) {
    p[0] = static_cast<std::uint8_t>(value >> 8);
    p[1] = static_cast<std::uint8_t>(value);
    return p + 2;
}

// The five-byte time stamp field: a 4-bit prefix, 33 bits of 90 kHz count and marker bits.
std::uint8_t* putTimeStamp(std::uint8_t* p, std::uint8_t prefix, std::uint64_t value) {
    // The count is split 3, 15 and 15 bits, each part followed by a marker bit of 1. With prefix
    // 2, one second (90000) becomes 21 00 05 BF 21. Bits above the 33rd must be clear or they are
    // lost.
    p[0] = static_cast<std::uint8_t>((prefix << 4) | ((value >> 29) & 0x0E) | 0x01);
    p[1] = static_cast<std::uint8_t>(value >> 22);
    p[2] = static_cast<std::uint8_t>(((value >> 14) & 0xFE) | 0x01);
    p[3] = static_cast<std::uint8_t>(value >> 7);
    p[4] = static_cast<std::uint8_t>(((value << 1) & 0xFE) | 0x01);
    return p + 5;
}

struct SystemStreamEntry {
    std::uint8_t StreamId;
    bool KiBScale;         // P-STD_buffer_bound_scale: 1024-byte units, else 128-byte units
    std::uint16_t SizeBound;
};

// With their scales applied, the bounds are 1 MiB, 7424 bytes and 2048 bytes.
constexpr SystemStreamEntry SystemStreams[] = {
    {ExtendedStreamId, true, 1024},
    {PrivateStream1, false, 58},
    {PrivateStream2, true, 2},
};

// Counts the bytes after the length byte, so the sum must stay within 255. PTS, DTS and extension
// without stuffing make 5 + 5 + 3 = 13; a Dts without a Pts adds nothing, matching putPesHeader.
std::size_t headerDataLength(const PesHeader& header) {
    std::size_t length = header.Stuffing;
    if (header.Pts) length += header.Dts ? 10 : 5;
    if (header.StreamIdExtension) length += 3; // extension flags, field length, stream_id_extension
    return length;
}

} // namespace

std::uint8_t* putPackHeader(std::uint8_t* p, std::uint64_t scrBase, std::uint32_t muxRate) {
    p = putStartCode(p, 0xBA);
    const std::uint64_t scrExtension = 0;
    // The SCR base is split 3, 15 and 15 bits like a time stamp, but the marker bits fall inside
    // the bytes. A base of 90000 gives 44 00 16 FC 84, and the zero extension then leaves 01.
    p[0] = static_cast<std::uint8_t>(0x44 | ((scrBase >> 27) & 0x38) | ((scrBase >> 28) & 0x03));
    p[1] = static_cast<std::uint8_t>(scrBase >> 20);
    p[2] = static_cast<std::uint8_t>(((scrBase >> 12) & 0xF8) | 0x04 | ((scrBase >> 13) & 0x03));
    p[3] = static_cast<std::uint8_t>(scrBase >> 5);
    p[4] = static_cast<std::uint8_t>(((scrBase << 3) & 0xF8) | 0x04 | ((scrExtension >> 7) & 0x03));
    p[5] = static_cast<std::uint8_t>(((scrExtension << 1) & 0xFE) | 0x01);
    // A 22-bit rate followed by two marker bits: 25200, which is 1260000 bytes per second, becomes
    // 01 89 C3.
    p[6] = static_cast<std::uint8_t>(muxRate >> 14);
    p[7] = static_cast<std::uint8_t>(muxRate >> 6);
    p[8] = static_cast<std::uint8_t>(((muxRate << 2) & 0xFC) | 0x03);
    p[9] = 0xF8; // reserved bits, no pack stuffing
    return p + 10;
}

// Twelve fixed bytes (start code, length and six bytes of bounds and flags) plus three per table
// entry: 12 + 9 = 21, of which the length field counts 15.
std::size_t systemHeaderSize() {
    return 12 + 3 * std::size(SystemStreams);
}

std::uint8_t* putSystemHeader(std::uint8_t* p, std::uint32_t rateBound, int audioBound, int videoBound) {
    p = putStartCode(p, 0xBB);
    p = putBigEndian16(p, systemHeaderSize() - PesStartSize);
    p[0] = static_cast<std::uint8_t>(0x80 | (rateBound >> 15));
    p[1] = static_cast<std::uint8_t>(rateBound >> 7);
    p[2] = static_cast<std::uint8_t>((rateBound << 1) | 0x01);
    p[3] = static_cast<std::uint8_t>(audioBound << 2);        // fixed_flag and CSPS_flag clear
    p[4] = static_cast<std::uint8_t>(0xE0 | (videoBound & 0x1F)); // both lock flags, marker
    p[5] = 0x7F;                                                 // no packet rate restriction
    p += 6;
    for (const auto& entry : SystemStreams) {
        p[0] = entry.StreamId;
        // The bound has 13 bits, five of them here below the scale bit; a value above 8191 would
        // spill into that bit. 1024 with the KiB scale gives E4 00.
        p[1] = static_cast<std::uint8_t>(0xC0 | (entry.KiBScale ? 0x20 : 0x00) | (entry.SizeBound >> 8));
        p[2] = static_cast<std::uint8_t>(entry.SizeBound);
        p += 3;
    }
    return p;
}

std::size_t pesHeaderSize(const PesHeader& header) {
    return PesStartSize + 3 + headerDataLength(header);
}

std::uint8_t* putPesHeader(std::uint8_t* p, const PesHeader& header, std::size_t payloadBytes) {
    const std::size_t dataLength = headerDataLength(header);
    p = putStartCode(p, header.StreamId);
    // The length covers everything after itself. Behind a 14-byte pack header, a PES header with
    // only a PTS also takes 14 bytes, leaving 2020 of the 2048 for payload: 3 + 5 + 2020 = 2028.
    p = putBigEndian16(p, 3 + dataLength + payloadBytes);
    std::uint8_t flags = 0;
    if (header.Pts) flags |= header.Dts ? 0xC0 : 0x80;
    if (header.StreamIdExtension) flags |= 0x01;
    p[0] = 0x81; // marker bits, original
    p[1] = flags;
    p[2] = static_cast<std::uint8_t>(dataLength);
    p += 3;
    if (header.Pts) {
        if (header.Dts) {
            // The prefix tells a reader what follows: 3 for a PTS with a DTS after it, 1 for that
            // DTS, 2 for a PTS alone. It has to agree with the flags above.
            p = putTimeStamp(p, 0x3, *header.Pts);
            p = putTimeStamp(p, 0x1, *header.Dts);
        } else {
            p = putTimeStamp(p, 0x2, *header.Pts);
        }
    }
    if (header.StreamIdExtension) {
        p[0] = 0x01;                         // only PES_extension_flag_2
        p[1] = 0x81;                         // marker, PES_extension_field_length 1
        p[2] = *header.StreamIdExtension & 0x7F;
        p += 3;
    }
    // Stuffing is already counted in dataLength, so a reader that skips by that byte lands on the
    // payload.
    std::memset(p, 0xFF, header.Stuffing);
    return p + header.Stuffing;
}

// totalBytes below 6 would wrap the unsigned subtraction into a huge fill; exactly 6 gives a
// length of 0 and no fill.
std::uint8_t* putPaddingPacket(std::uint8_t* p, std::size_t totalBytes) {
    p = putStartCode(p, PaddingStream);
    p = putBigEndian16(p, totalBytes - PesStartSize);
    std::memset(p, 0xFF, totalBytes - PesStartSize);
    return p + (totalBytes - PesStartSize);
}

// Needs at least 7 bytes, as the sub-stream byte is written in any case; with 7 there are no zeros
// after it.
std::uint8_t* putNavigationPacket(std::uint8_t* p, std::size_t totalBytes, std::uint8_t subStream) {
    p = putStartCode(p, PrivateStream2);
    p = putBigEndian16(p, totalBytes - PesStartSize);
    p[0] = subStream;
    std::memset(p + 1, 0, totalBytes - PesStartSize - 1);
    return p + (totalBytes - PesStartSize);
}

} // namespace korvath::bench
