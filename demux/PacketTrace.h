#pragma once
// The packet trace: one line per PES packet, as the demuxer's parser reads it, for looking into
// a damaged file and as the tests' golden log. A line is
//
//     OFFSET ID SUB PTS DTS SIZE CRC[ cut]
//
// separated by one blank: OFFSET the decimal byte offset of the packet's 00 00 01; ID its
// stream_id as two upper-case hexadecimal digits; SUB the sub_stream_id of private stream 1
// (BD) or the stream_id_extension of FD, likewise, else "-"; PTS and DTS in decimal 90 kHz ticks
// (the low 32 bits), or "-"; SIZE the decimal count of payload bytes (after the PES header and,
// for BD, the sub-stream header); CRC the CRC-32 of those bytes as eight lower-case hexadecimal
// digits; " cut" when the file or a start code in its header ended the packet before its length.

#include "PacketObserver.h"
#include "SourceFile.h"

#include <functional>
#include <string>

namespace korvath {

class PacketTrace final : public PacketObserver {
public:
    using LineSink = std::function<void(const std::string& line)>;
    explicit PacketTrace(LineSink sink) : Sink(std::move(sink)) {}

    void packetStart(std::uint64_t offset, std::uint8_t streamId) override;
    void subStreamId(std::uint8_t id) override;
    void payload(const std::uint8_t* data, std::size_t size) override;
    void packetEnd(const PacketEnd& end) override;

private:
    LineSink Sink;
    std::uint64_t Offset = 0;
    std::uint8_t StreamId = 0;
    std::optional<std::uint8_t> SubId;
    std::uint64_t Size = 0;
    std::uint32_t Crc = 0;
};

// Reads the whole source with the read pass's parser, every option off, and gives each packet's
// line to sink in the order of the file. A FileError from a read reaches the caller.
void tracePackets(SourceReader& source, const PacketTrace::LineSink& sink);

} // namespace korvath
