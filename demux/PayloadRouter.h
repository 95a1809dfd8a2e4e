#pragma once
// Where a payload chunk goes: the frame counter, the first chunk's detail report in the read
// pass, and in the demux pass the output of a ticked slot (subpictures framed by "SP" record
// headers where their units begin).

#include "EngineHost.h"
#include "EngineState.h"
#include "Formatter.h"
#include "OutputSet.h"
#include "ParserState.h"
#include "PropertyScanner.h"
#include "SpUnitBounds.h"
#include "StreamRegistry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvath {

class PayloadRouter {
public:
    PayloadRouter(EngineState& state, MessageLog& log, const StreamSelection& selection,
                  const EngineOptions& options, const Formatter& format, const OutputSet& outputs,
                  const StreamRegistry& registry, bool readPass);

    // One chunk of the current packet's payload, handed to its output with the packet's stream
    // and time stamps. True when PendingPts went into a subpicture record header (at the first
    // unit that begins in the packet): the parser then clears it.
    [[nodiscard]] bool deliver(const ParserState& s, const std::uint8_t* chunk, std::size_t length);

private:
    void video(const ParserState& s, const std::uint8_t* chunk, std::size_t length);
    void audio(const ParserState& s, const std::uint8_t* chunk, std::size_t length);
    bool subpicture(const ParserState& s, const std::uint8_t* chunk, std::size_t length);
    void mpegAudio(const ParserState& s, const std::uint8_t* chunk, std::size_t length);
    bool ownsSlot(const StreamRef& stream) const;
    // Where a stream's payload goes in the demux pass while its slot's box is ticked: the slot's
    // output for the stream that owns the slot, an output of its own for any other stream of
    // the slot (one that shares it). Null for none, and always in the read pass.
    ByteSink* outputOf(const StreamRef& stream) const;
    void writeAudio(ByteSink& out, const ParserState& s, const std::uint8_t* chunk, std::size_t length);
    // The chunk's bytes and its packet's time stamp in the stream's record.
    void noteChunk(const ParserState& s, int record, std::size_t length);
    // The stream's header, searched in its first chunks only.
    void searchProperties(int record, const std::uint8_t* chunk, std::size_t length) {
        if (static_cast<std::size_t>(record) < Scanners.size() && Scanners[static_cast<std::size_t>(record)].done()) return;
        searchPropertiesIn(record, chunk, length);
    }
    void searchPropertiesIn(int record, const std::uint8_t* chunk, std::size_t length);

    EngineState& State;
    MessageLog& Log;
    const StreamSelection& Selection;
    const EngineOptions& Options;
    const Formatter& Format;
    const OutputSet& Outputs;
    const StreamRegistry& Registry;
    const bool ReadPass;
    std::vector<PropertyScanner> Scanners; // by record
    std::vector<SpUnitBounds> UnitBounds;  // by record, for subpicture streams with an output
};

} // namespace korvath
