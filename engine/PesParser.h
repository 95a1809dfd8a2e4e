#pragma once
// The byte-step state machine: finds PES packets by their start codes, reads their headers and
// time stamps, and hands each payload on in chunks. What a packet means is the router's.

#include "ParserState.h"

#include <cstddef>
#include <cstdint>

namespace korvath {

class StreamRouter;

class PesParser {
public:
    PesParser(ParserState& state, StreamRouter& router) : St(state), Router(router) {}

    // Parses one block; every field of the state carries over to the next block, so a start
    // code, header or payload split by a block end reads as if contiguous.
    void parse(const std::uint8_t* block, std::size_t n);

private:
    std::size_t payloadStep(const std::uint8_t* block, std::size_t i, std::size_t n);
    std::size_t skipStep(const std::uint8_t* block, std::size_t i, std::size_t n);
    void startPacket(std::uint8_t streamId);
    std::size_t readWholeHeader(const std::uint8_t* block, std::size_t i, std::size_t n);
    std::size_t readSubHeader(const std::uint8_t* block, std::size_t at, std::size_t n);
    // Rows after the start code; false when the byte was only scanned.
    bool headerStep(std::uint8_t b);
    void consumeHeaderByte();
    void assemblePts(int k, std::uint8_t b);
    void endOfHeader();
    void abandonPacket();
    void clearHeaderCounters();

    ParserState& St;
    StreamRouter& Router;
};

} // namespace korvath
