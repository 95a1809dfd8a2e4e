#pragma once
// Where a payload chunk goes: the frame counter, the first chunk's detail report in the read
// pass, and in the demux pass the output of a ticked slot (subpictures framed by "SP" record
// headers).

#include "EngineHost.h"
#include "EngineState.h"
#include "Formatter.h"
#include "OutputFile.h"
#include "ParserState.h"
#include "StreamRegistry.h"

#include <cstddef>
#include <cstdint>

namespace korvath {

class PayloadRouter {
public:
    PayloadRouter(EngineState& state, MessageLog& log, const StreamSelection& selection,
                  const EngineOptions& options, const Formatter& format, const OutputSet& outputs,
                  const StreamRegistry& registry, bool readPass);

    // One chunk of the current packet's payload. True when PendingPts went into a subpicture
    // record header: the parser then clears it.
    [[nodiscard]] bool deliver(const ParserState& s, const std::uint8_t* chunk, std::size_t length);

private:
    void video(const ParserState& s, const std::uint8_t* chunk, std::size_t length);
    void audio(const ParserState& s, const std::uint8_t* chunk, std::size_t length);
    bool subpicture(const ParserState& s, const std::uint8_t* chunk, std::size_t length);
    // A slot's payload is taken only from the code that owns the slot.
    bool ownsSlot(const StreamRef& stream) const;
    void takeFirstPts(const ParserState& s, int record);

    EngineState& State;
    MessageLog& Log;
    const StreamSelection& Selection;
    const EngineOptions& Options;
    const Formatter& Format;
    const OutputSet& Outputs;
    const StreamRegistry& Registry;
    const bool ReadPass;
};

} // namespace korvath
