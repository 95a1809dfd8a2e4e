#pragma once
// Runs one engine pass over bytes in memory and keeps everything it produced.

#include "Engine.h"
#include "MemorySink.h"
#include "MemorySource.h"
#include "TestHost.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace korvath::test {

struct PassResult {
    std::vector<std::string> Lines;
    std::vector<std::pair<std::string, int>> Status;
    EngineState State;
    PassEnd End = PassEnd::Completed;
    std::array<Bytes, 2> Video;
    std::array<Bytes, 16> Audio;
    std::array<Bytes, 16> Sub;
    std::vector<std::pair<StreamKey, Bytes>> Own; // the outputs of PassSetup::OwnOutputs, in order
    int Pumps = 0;
};

struct PassSetup {
    FixedOptions Options;
    TickedBoxes Boxes = allTicked();
    bool ReadWholeHeaders = true; // false: the byte steps alone
    std::vector<StreamKey> OwnOutputs; // streams given an output of their own in the demux pass
    static TickedBoxes allTicked() {
        TickedBoxes boxes;
        boxes.tickAll();
        return boxes;
    }
};

// An engine over stand-in hosts with every box ticked, for tests that drive it themselves.
struct EngineRig {
    RecordingLog Log;
    CountingControl Control;
    TickedBoxes Boxes = PassSetup::allTicked();
    FixedOptions Options;
    Formatter Format;
    Engine Eng{Log, Control, Boxes, Options, Format};
};

PassResult runPass(PassMode mode, SourceReader& source, const PassSetup& setup = {});
PassResult runPass(PassMode mode, const Bytes& file, const PassSetup& setup = {});

// A read pass over the whole file (no fast check) that tells observer about every packet.
void observeReadPass(const Bytes& file, PacketObserver& observer, bool readWholeHeaders);

// n bytes of a deterministic pattern; consecutive bytes always differ, so it holds no start code.
Bytes payloadOf(std::size_t n, std::uint8_t seed);

// Lines of a result that begin with prefix.
std::vector<std::string> linesStartingWith(const PassResult& result, const std::string& prefix);

} // namespace korvath::test
