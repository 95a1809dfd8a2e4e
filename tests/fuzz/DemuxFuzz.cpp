// libFuzzer target: the demux pass over arbitrary bytes, every stream ticked, outputs in memory;
// the first byte chooses the options and whether a read or a write fails on the way.

#include "Engine.h"
#include "FileError.h"
#include "FuzzInput.h"
#include "MemorySink.h"
#include "TestHost.h"

#include <deque>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvath;
    const fuzz::FuzzInput input = fuzz::FuzzInput::parse(data, size);
    test::RecordingLog log;
    test::CountingControl control;
    test::TickedBoxes boxes;
    boxes.tickAll();
    FixedOptions options;
    options.Details = input.Details;
    options.CountFrames = input.CountFrames;
    Formatter format;
    Engine engine(log, control, boxes, options, format);

    // One sink for every output of the run, in the groups' order.
    std::deque<test::MemorySink> sinks;
    OutputSet outputs;
    for (const StreamGroupInfo& info : StreamGroups)
        for (int slot = 0; slot < info.Outputs; ++slot) {
            test::MemorySink& sink = sinks.emplace_back();
            if (input.FailWrite) sink.failAfter(input.FileSize / 2);
            outputs.set(info.Group, slot, &sink);
        }
    fuzz::FuzzSource source(input);
    try {
        engine.demux(PassMode::Demux, source, outputs);
    } catch (const FileError&) {
        // a failed read or write ends the pass; that is the expected way out
    }
    return 0;
}
