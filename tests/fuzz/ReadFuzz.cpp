// libFuzzer target: the read pass ("Read EVO") over arbitrary bytes, with the detail reports
// and the frame counter as the first byte chooses.

#include "Engine.h"
#include "FileError.h"
#include "FuzzInput.h"
#include "TestHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvath;
    const fuzz::FuzzInput input = fuzz::FuzzInput::parse(data, size);
    test::RecordingLog log;
    test::CountingControl control;
    test::TickedBoxes boxes;
    FixedOptions options;
    options.Details = input.Details;
    options.CountFrames = input.CountFrames;
    Formatter format;
    Engine engine(log, control, boxes, options, format);
    fuzz::FuzzSource source(input);
    try {
        engine.demux(PassMode::Read, source);
    } catch (const FileError&) {
        // a failed read ends the pass; that is the expected way out
    }
    return 0;
}
