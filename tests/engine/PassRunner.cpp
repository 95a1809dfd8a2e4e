/*
 * Runs the engine over a stream and gathers what a test can compare. A demux pass writes into
 * memory sinks wired to the selected slots, and their bytes are copied into the result with the
 * log lines, status and engine state. A read pass with an observer returns nothing: what it finds
 * reaches the caller through the observer's callbacks.
 */
#include "PassRunner.h"

namespace korvath::test {

PassResult runPass(PassMode mode, SourceReader& source, const PassSetup& setup) {
    RecordingLog log;
    CountingControl control;
    Formatter format;
    Engine engine(log, control, setup.Boxes, setup.Options, format);
    engine.ReadWholeHeaders = setup.ReadWholeHeaders;

    std::array<MemorySink, 2> video;
    std::array<MemorySink, 16> audio;
    std::array<MemorySink, 16> sub;
    // Sized once, before any address is taken: outputs keeps pointers to these elements, so
    // growing the vector before the pass ends would leave them dangling.
    std::vector<MemorySink> own(setup.OwnOutputs.size());
    OutputSet outputs;
    // In the other modes no sink is wired, so the result's stream bytes stay empty.
    if (mode == PassMode::Demux) {
        for (int slot = 0; slot < 2; ++slot)
            if (setup.Boxes.Video[slot]) outputs.VideoOut[slot] = &video[slot];
        for (int slot = 0; slot < 16; ++slot) {
            if (setup.Boxes.Audio[slot]) outputs.AudioOut[slot] = &audio[slot];
            if (setup.Boxes.Sub[slot]) outputs.SubOut[slot] = &sub[slot];
        }
        for (std::size_t i = 0; i < own.size(); ++i) outputs.setStream(setup.OwnOutputs[i], &own[i]);
    }
    const PassOutcome outcome = engine.demux(mode, source, outputs);

    PassResult result;
    result.Lines = log.Lines;
    result.Status = log.Status;
    result.State = engine.state();
    result.End = outcome.End;
    result.Pumps = control.Pumps;
    for (int slot = 0; slot < 2; ++slot) result.Video[slot] = video[slot].Data;
    for (int slot = 0; slot < 16; ++slot) {
        result.Audio[slot] = audio[slot].Data;
        result.Sub[slot] = sub[slot].Data;
    }
    // Each requested stream gets an entry, in the order of the setup, even when nothing was
    // written to it.
    for (std::size_t i = 0; i < own.size(); ++i) result.Own.emplace_back(setup.OwnOutputs[i], own[i].Data);
    return result;
}

PassResult runPass(PassMode mode, const Bytes& file, const PassSetup& setup) {
    MemorySource source(file);
    return runPass(mode, source, setup);
}

void observeReadPass(const Bytes& file, PacketObserver& observer, bool readWholeHeaders) {
    EngineRig rig;
    rig.Options.FastCheck = false;
    rig.Eng.ReadWholeHeaders = readWholeHeaders;
    rig.Eng.Observer = &observer;
    MemorySource source(file);
    rig.Eng.demux(PassMode::Read, source);
}

Bytes payloadOf(std::size_t n, std::uint8_t seed) {
    Bytes bytes(n);
    // The sum wraps at 256: seed 250 gives 250, 1, 8. As 7 is odd, the pattern repeats only after
    // 256 bytes.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

std::vector<std::string> linesStartingWith(const PassResult& result, const std::string& prefix) {
    std::vector<std::string> lines;
    for (const std::string& line : result.Lines)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

} // namespace korvath::test
