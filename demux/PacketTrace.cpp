/*
 * Turns the parser's observer calls into one text line per packet: packetStart clears the fields,
 * subStreamId and payload fill them, and packetEnd formats them for the sink. tracePackets runs a
 * read pass with a silent log and an empty selection, and hooks the trace in as the engine's
 * observer.
 */
#include "PacketTrace.h"

#include "Crc32.h"
#include "Engine.h"
#include "HexText.h"

#include <cstdio>

namespace korvath {

namespace {


std::string orDash(const std::optional<std::uint32_t>& value) { return value ? std::to_string(*value) : "-"; }

// The pass runs for the parser alone: nothing is logged, nothing ticked, nothing written.
struct SilentLog final : MessageLog {
    void log(const std::string&) override {}
    void slog(const std::string&, int) override {}
};

struct NothingTicked final : StreamSelection {
    bool isTicked(StreamGroup, int) const override { return false; }
};

} // namespace

void PacketTrace::packetStart(std::uint64_t offset, std::uint8_t streamId) {
    Offset = offset;
    StreamId = streamId;
    // Without this, a packet that has no sub-stream id would show that of an earlier one.
    SubId.reset();
    Size = 0;
    Crc = 0;
}

void PacketTrace::subStreamId(std::uint8_t id) { SubId = id; }

void PacketTrace::payload(const std::uint8_t* data, std::size_t size) {
    Size += size;
    // Chaining from the last result keeps the value independent of how blocks split the payload:
    // pieces of 100 and 60 bytes give the CRC of all 160.
    Crc = crc32(Crc, data, size);
}

void PacketTrace::packetEnd(const PacketEnd& end) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(Crc));
    Sink(std::to_string(Offset) + " " + hexDigits(StreamId, 2) + " " + (SubId ? hexDigits(*SubId, 2) : "-") + " " +
         orDash(end.Pts) + " " + orDash(end.Dts) + " " + std::to_string(Size) + " " + crc + (end.CutShort ? " cut" : ""));
}

void tracePackets(SourceReader& source, const PacketTrace::LineSink& sink) {
    SilentLog log;
    PassControl control;
    NothingTicked selection;
    FixedOptions options;
    // With the fast check on, the pass would stop soon after 300000000 bytes and the trace would
    // lack the rest.
    options.FastCheck = false;
    options.CountFrames = false;
    options.Details = false;
    const Formatter format;
    PacketTrace trace(sink);
    Engine engine(log, control, selection, options, format);
    engine.Observer = &trace;
    engine.demux(PassMode::Read, source);
}

} // namespace korvath
