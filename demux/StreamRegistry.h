#pragma once
// Which streams a pass has met: registers each code in its slot on first sight, keeps its record
// and logs the lines a first sight calls for. It says what a packet is; the parser applies that.

#include "EngineHost.h"
#include "EngineState.h"
#include "ParserState.h"

#include <array>
#include <cstdint>
#include <optional>

namespace korvath {

// What identification found for a packet.
struct Identification {
    StreamRef Stream;            // Record -1: no stream of the table
    PacketKind Payload = pkNone; // what the payload is; pkNone: not this kind, the header goes on
    std::uint8_t HeaderLeft = 0; // sub-stream header bytes still to come before the payload
    bool TakesPendingPts = false;
};

class StreamRegistry {
public:
    StreamRegistry(EngineState& state, MessageLog& log, const EngineOptions& options, bool readPass);

    Identification video(std::uint8_t streamId);                       // start code 0xE0-0xE3
    Identification extension(std::uint8_t streamIdExtension);          // of stream id 0xFD
    Identification mpegAudio(std::uint8_t streamId);                   // start code 0xC0-0xCF
    // The sub_stream_id byte: a subpicture, or pkNone for the audio test three bytes later.
    Identification subpicture(std::uint8_t subStreamId, std::optional<Pts32> pendingPts);
    Identification audio(std::uint8_t subStreamId, std::optional<Pts32> pendingPts);
    // The second LPCM header byte: quantisation, rate, channels.
    void noteLpcmHeader(int record, std::uint8_t b);

    // PendingPts when the audio slot was registered: its stream's own first time stamp.
    std::optional<Pts32> audioFirstPts(int slot) const { return AudioFirstPts[slot]; }

private:
    // The stream of a code, a new record on its first sight in the pass.
    StreamRef sight(CodeSpace space, std::uint8_t code);

    EngineState& State;
    MessageLog& Log;
    const EngineOptions& Options;
    const bool ReadPass;
    // Record index per code space and code; -1 until the pass meets the code.
    std::array<std::array<std::int16_t, 256>, 3> RecordOf{};
    std::optional<Pts32> AudioFirstPts[16];
};

} // namespace korvath
