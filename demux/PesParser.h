#pragma once
// The byte-step state machine: finds PES packets by their start codes, reads their headers and
// time stamps, and hands each payload on in chunks. What a packet is, the registry says; the
// parser applies what it says, so every change of the parser's state is made here. Where the
// payload goes is the payload router's.

#include "PacketObserver.h"
#include "ParserState.h"

#include <cstddef>
#include <cstdint>

namespace korvath {

class PayloadRouter;
class StreamRegistry;

class PesParser {
public:
    PesParser(ParserState& state, StreamRegistry& registry, PayloadRouter& payload)
        : St(state), Registry(registry), Payload(payload) {}

    // Whole headers that lie inside a block are read in one go; the byte steps alone, which
    // define the behaviour, give the same result more slowly.
    bool ReadWholeHeaders = true;

    // Parses one block; every field of the state carries over to the next block, so a start
    // code, header or payload split by a block end reads as if contiguous.
    void parse(const std::uint8_t* block, std::size_t n);

    // Told about every packet when set. BlockOffset is where the block given to parse starts in
    // the source; finish() ends the last packet after the last block.
    PacketObserver* Observer = nullptr;
    std::uint64_t BlockOffset = 0;
    void finish();

private:
    std::size_t payloadStep(const std::uint8_t* block, std::size_t i, std::size_t n);
    std::size_t skipStep(const std::uint8_t* block, std::size_t i, std::size_t n);
    void startPacket(std::uint8_t streamId);
    void observeStart(std::size_t i, std::uint8_t streamId);
    void observeEnd();
    std::size_t readWholeHeader(const std::uint8_t* block, std::size_t i, std::size_t n);
    std::size_t readSubHeader(const std::uint8_t* block, std::size_t at, std::size_t n);
    // The header fields after the start code, and the sub-stream headers; false when the byte
    // was only scanned.
    bool headerStep(std::uint8_t b);
    void fieldStep(std::uint8_t b);
    void enterField(PesField field);
    PesField endOfField(PesField field, const std::uint8_t* bytes);
    PesField extensionAfterTimeStamps() const;
    void notePackKind(std::uint8_t afterStartCode);
    void endOfHeader();
    void abandonPacket();
    void clearHeaderCounters();
    // Identification and what the parser makes of it.
    void identifyExtension();
    void identifySubpicture(std::uint8_t subStreamId);
    void identifyAudio();
    void startAudioPayload();

    ParserState& St;
    StreamRegistry& Registry;
    PayloadRouter& Payload;
    bool PacketOpen = false; // a packet has been reported to the observer and not yet ended
};

} // namespace korvath
