#pragma once
// Says what each packet is: registers streams in their slots on first sight, logs what a pass
// reports about them, counts video frames, and in the demux pass writes every payload chunk of a
// ticked slot to its output (subpictures framed by "SP" record headers).

#include "EngineHost.h"
#include "EngineState.h"
#include "Formatter.h"
#include "OutputFile.h"
#include "ParserState.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvath {

class StreamRouter {
public:
    StreamRouter(EngineState& state, MessageLog& log, const StreamSelection& selection,
                 const EngineOptions& options, const Formatter& format, const OutputSet& outputs,
                 std::uint8_t mode);

    void identifyVideo(ParserState& s, std::uint8_t streamId);      // start code 0xE0-0xE3
    void identifyExtension(ParserState& s);                         // stream_id_extension of 0xFD
    void noteMpegAudio(ParserState& s, std::uint8_t streamId);      // start code 0xC0-0xCF
    void identifySubpicture(ParserState& s, std::uint8_t subStreamId);
    void identifyAudio(ParserState& s);                             // sub_stream_id in ShiftReg's top byte
    void noteLpcmHeaderByte(ParserState& s, std::uint8_t b);        // quantisation, rate, channels
    void handlePayload(ParserState& s, const std::uint8_t* chunk, std::size_t length);

private:
    struct Sighting {
        int Record;
        bool NewCode;
    };
    // Finds or adds the record of a code and logs what its first sight in the pass calls for.
    Sighting sight(CodeSpace space, std::uint8_t code, std::int32_t* slotTable, bool registersSlots);
    void takeFirstPts(const ParserState& s, int record);
    void logPts(std::uint32_t pts);
    void write(ByteSink* out, const std::uint8_t* data, std::size_t length);

    EngineState& State;
    MessageLog& Log;
    const StreamSelection& Selection;
    const EngineOptions& Options;
    const Formatter& Format;
    const OutputSet& Outputs;
    const bool ReadPass;
    // Record index per code space and code; -1 until the pass meets the code.
    std::array<std::array<std::int16_t, 256>, 3> RecordOf{};
};

} // namespace korvath
