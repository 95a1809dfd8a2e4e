// libFuzzer target: both passes over arbitrary bytes, every stream ticked, outputs in memory.
// Build with clang: cmake -DKORVATH_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ ...

#include "Engine.h"
#include "MemorySink.h"
#include "MemorySource.h"
#include "TestHost.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvath;
    test::RecordingLog log;
    test::CountingControl control;
    test::TickedBoxes boxes;
    boxes.tickAll();
    FixedOptions options;
    Formatter format;
    for (std::uint8_t mode : {ReadPass, DemuxPass}) {
        Engine engine(log, control, boxes, options, format);
        std::array<test::MemorySink, 34> sinks;
        OutputSet outputs;
        for (int slot = 0; slot < 2; ++slot) outputs.VideoOut[slot] = &sinks[slot];
        for (int slot = 0; slot < 16; ++slot) {
            outputs.AudioOut[slot] = &sinks[2 + slot];
            outputs.SubOut[slot] = &sinks[18 + slot];
        }
        test::MemorySource source(test::Bytes(data, data + size));
        engine.demux(mode, source, outputs);
    }
    return 0;
}
