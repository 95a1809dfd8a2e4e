/*
 * Makes one pass over a source: clears the tables in State, builds the registry, payload router
 * and parser around them, and feeds the parser block by block from the callback given to
 * runBlockPass. Both modes take this path; the mode decides the pass kind, the fast-check stop and
 * the system-header line. State keeps its contents until the next pass or forgetSlots(), while the
 * caller gets copies in PassOutcome.
 */
#include "Engine.h"

#include "BlockPass.h"
#include "ParserState.h"
#include "PesParser.h"
#include "PayloadRouter.h"
#include "StreamRegistry.h"

#include <algorithm>

namespace korvath {

Engine::Engine(MessageLog& log, PassControl& control, const StreamSelection& selection,
               const EngineOptions& options, const Formatter& format)
    : Log(log), Control(control), Selection(selection), Options(options), Format(format) {}

PassOutcome Engine::demux(PassMode mode, SourceReader& source, const OutputSet& outputs, std::stop_token stop) {
    const bool readPass = mode == PassMode::Read;
    ParserState parserState;
    State.resetTables();
    StreamRegistry registry(State, Log, Options, readPass);
    PayloadRouter payload(State, Log, Selection, Options, Format, outputs, registry, readPass);
    PesParser parser(parserState, registry, payload);
    parser.ReadWholeHeaders = ReadWholeHeaders;
    parser.Observer = Observer;

    // Payload goes to the outputs as references into the reader's buffer, which has them take it
    // before the buffer changes.
    const PassHost host{Log, Control, Format, std::move(stop)};
    const PassEnd end = runBlockPass(host, readPass ? PassKind::Reading : PassKind::Demuxing, source, BlockSize,
                                     outputs.all(), [&](const BlockReader::Block& block, std::uint64_t position) {
        // position is the end of the current block, which is still parsed before the stop: with
        // full blocks, number 9156 ends at 300023808, the first end past the limit.
        const bool fastCheckStop = readPass && Options.fastCheck() && position > FastCheckLimit;
        if (position % RepaintInterval == 0) Control.repaint();
        // Only a full first block ends at BlockSize, so the line comes at most once per pass.
        if (readPass && position == BlockSize && block.Data[16] == 0x01 && block.Data[17] == 0xBB)
            reportSystemHeader(block.Data);
        parser.BlockOffset = position - block.Length;
        parser.parse(block.Data, block.Length);
        State.BytesRead = position;
        return !fastCheckStop;
    });
    parser.finish();

    // Done after finish(), so any frames counted there are dropped too; the stream records stay.
    if (end != PassEnd::Completed) {
        State.FrameCount[0] = 0;
        State.FrameCount[1] = 0;
        for (StreamRecord& record : State.Streams) record.Frames = 0;
    }
    return PassOutcome{State.Streams, {State.FrameCount[0], State.FrameCount[1]}, end, Options.countFrames(), State.BytesRead};
}

void Engine::forgetSlots() {
    for (const StreamGroupInfo& group : StreamGroups) std::fill_n(State.slotTable(group.Group), group.Slots, std::nullopt);
}

// The system header's bounds, when a 14-byte pack header without stuffing puts it at byte 14.
void Engine::reportSystemHeader(const std::uint8_t* block) {
    // With block[24] = 0xE1 and block[23] = 0x21 the bounds are 1 video and 8 audio.
    const int videoBound = block[24] & 0x1F;
    const int audioBound = block[23] >> 2;
    Log.log("It contains " + std::to_string(videoBound) + " video stream" + (videoBound > 1 ? "s" : "") + " and " +
            std::to_string(audioBound) + " audio stream" + (audioBound > 1 ? "s." : "."));
}

} // namespace korvath
