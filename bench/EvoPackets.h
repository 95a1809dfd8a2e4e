#pragma once
// Byte writers for the parts of an MPEG-2 program stream pack: pack header, system header,
// PES headers (PTS, PTS+DTS, PES extension with stream_id_extension, stuffing) and padding.
// Each writes at p and returns the position after what it wrote.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace korvath::bench {

inline constexpr std::size_t PackSize = 2048;
inline constexpr std::size_t PackHeaderSize = 14;
inline constexpr std::size_t PesStartSize = 6;     // start code and PES_packet_length
inline constexpr std::size_t MinPaddingPacket = PesStartSize;

inline constexpr std::uint8_t PrivateStream1 = 0xBD;
inline constexpr std::uint8_t PaddingStream = 0xBE;
inline constexpr std::uint8_t PrivateStream2 = 0xBF;
inline constexpr std::uint8_t ExtendedStreamId = 0xFD;

// scrBase in 90 kHz units; muxRate in units of 50 bytes per second.
std::uint8_t* putPackHeader(std::uint8_t* p, std::uint64_t scrBase, std::uint32_t muxRate);

// A system header naming the extended stream id, private stream 1 and private stream 2.
std::size_t systemHeaderSize();
std::uint8_t* putSystemHeader(std::uint8_t* p, std::uint32_t rateBound, int audioBound, int videoBound);

struct PesHeader {
    std::uint8_t StreamId = 0;
    std::optional<std::uint64_t> Pts;
    std::optional<std::uint64_t> Dts;             // only together with Pts
    std::optional<std::uint8_t> StreamIdExtension; // PES extension with PES_extension_flag_2
    std::size_t Stuffing = 0;                      // 0xFF bytes at the end of the header data
};

std::size_t pesHeaderSize(const PesHeader& header);
// payloadBytes: everything after the PES header, sub-stream header included.
std::uint8_t* putPesHeader(std::uint8_t* p, const PesHeader& header, std::size_t payloadBytes);

// A whole padding packet of totalBytes (at least MinPaddingPacket), 0xFF after its length.
std::uint8_t* putPaddingPacket(std::uint8_t* p, std::size_t totalBytes);

// A private stream 2 (navigation) packet of totalBytes: its sub-stream byte, then zeros.
std::uint8_t* putNavigationPacket(std::uint8_t* p, std::size_t totalBytes, std::uint8_t subStream);

} // namespace korvath::bench
