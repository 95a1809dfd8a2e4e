#pragma once
// What the parser tells an observer about each PES packet as it reads it: where the packet
// starts, which stream it belongs to, the payload bytes it passes on or over, and how it ended.
// The parser calls it only when one is set, so a pass without one pays nothing for it.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace korvath {

// How a packet ended, with the time stamps its header carried (low 32 bits of the 90 kHz
// values, as the parser reads them).
struct PacketEnd {
    bool CutShort = false; // the file, or a start code among its header bytes, ended it before its length
    std::optional<std::uint32_t> Pts;
    std::optional<std::uint32_t> Dts;
};

class PacketObserver {
public:
    virtual ~PacketObserver() = default;
    // The packet's 00 00 01 is at offset in the source.
    virtual void packetStart(std::uint64_t offset, std::uint8_t streamId) = 0;
    // The sub_stream_id of a private stream 1 packet, or the stream_id_extension of a 0xFD one.
    virtual void subStreamId(std::uint8_t id) = 0;
    // Bytes after the packet's headers (and after the sub-stream header of private stream 1),
    // whether the router takes them or they are passed over; a packet's payload may come in
    // several pieces.
    virtual void payload(const std::uint8_t* data, std::size_t size) = 0;
    virtual void packetEnd(const PacketEnd& end) = 0;
};

} // namespace korvath
