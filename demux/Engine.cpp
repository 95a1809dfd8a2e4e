#include "Engine.h"

#include "BlockReader.h"
#include "FolderPaths.h"
#include "ParserState.h"
#include "PesParser.h"
#include "PayloadRouter.h"
#include "StreamRegistry.h"

namespace korvath {

Engine::Engine(MessageLog& log, PassControl& control, const StreamSelection& selection,
               const EngineOptions& options, const Formatter& format)
    : Log(log), Control(control), Selection(selection), Options(options), Format(format) {}

void Engine::demux(std::uint8_t mode, SourceReader& source, const OutputSet& outputs) {
    Control.setCancelEnabled(true);
    State.Cancelled = false;
    State.Demuxing = mode == DemuxPass;

    ParserState parserState;
    const double startTime = Control.now();
    State.resetTables();
    StreamRegistry registry(State, Log, Options, mode == ReadPass);
    PayloadRouter payload(State, Log, Selection, Options, Format, outputs, registry, mode == ReadPass);
    PesParser parser(parserState, registry, payload);
    parser.ReadWholeHeaders = ReadWholeHeaders;
    parser.Observer = Observer;
    // Payload goes to the outputs as references into the reader's buffer, which has them take it
    // before the buffer changes.
    BlockReader reader(source, BlockSize, outputs.all());

    const std::uint64_t size = source.size();
    const std::string name = fileNamePart(source.path());
    std::uint64_t position = 0;

    while (position < size && !State.Cancelled) {
        const BlockReader::Block block = reader.next();
        if (block.Length == 0) break; // the file ended before its size was reached
        position += block.Length;

        if (position % ProgressInterval == 0) {
            // The clock is read twice, as it always was: once for the estimate, once for the time spent.
            const double total = (Control.now() - startTime) * static_cast<double>(size) / static_cast<double>(position);
            const double elapsed = Control.now() - startTime;
            Log.showProgress({mode == DemuxPass ? PassKind::Demuxing : PassKind::Reading, name, position, size, elapsed, total - elapsed + 1.0 / 86400}, Format);
            Control.processMessages();
        }
        if (mode == ReadPass && Options.fastCheck() && position > FastCheckLimit) State.Cancelled = true;
        if (position % RepaintInterval == 0) Control.repaint();
        if (mode == ReadPass && position == BlockSize && block.Data[16] == 0x01 && block.Data[17] == 0xBB)
            reportSystemHeader(block.Data);

        parser.BlockOffset = position - block.Length;
        parser.parse(block.Data, block.Length);
    }
    parser.finish();

    reader.releaseHeld();
    if (State.Cancelled) {
        State.FrameCount[0] = 0;
        State.FrameCount[1] = 0;
        for (StreamRecord& record : State.Streams) record.Frames = 0;
    }
    Control.setCancelEnabled(false);
}

// The system header's bounds, when a 14-byte pack header without stuffing puts it at byte 14.
void Engine::reportSystemHeader(const std::uint8_t* block) {
    const int videoBound = block[24] & 0x1F;
    const int audioBound = block[23] >> 2;
    Log.log("It contains " + std::to_string(videoBound) + " video stream" + (videoBound > 1 ? "s" : "") + " and " +
            std::to_string(audioBound) + " audio stream" + (audioBound > 1 ? "s." : "."));
}

} // namespace korvath
