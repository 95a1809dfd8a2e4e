// libFuzzer target: the demux pass over arbitrary bytes, every stream ticked, outputs in memory;
// the first byte chooses the options and whether a read or a write fails on the way.

#include "Engine.h"
#include "FileError.h"
#include "FuzzInput.h"
#include "MemorySink.h"
#include "TestHost.h"

#include <array>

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

    std::array<test::MemorySink, 34> sinks;
    if (input.FailWrite)
        for (test::MemorySink& sink : sinks) sink.failAfter(input.FileSize / 2);
    OutputSet outputs;
    for (int slot = 0; slot < 2; ++slot) outputs.VideoOut[slot] = &sinks[slot];
    for (int slot = 0; slot < 16; ++slot) {
        outputs.AudioOut[slot] = &sinks[2 + slot];
        outputs.SubOut[slot] = &sinks[18 + slot];
    }
    fuzz::FuzzSource source(input);
    try {
        engine.demux(DemuxPass, source, outputs);
    } catch (const FileError&) {
        // a failed read or write ends the pass; that is the expected way out
    }
    return 0;
}
