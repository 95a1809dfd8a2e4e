#pragma once
// The program-stream engine: demux(mode) makes one pass over an open source, a read pass or a
// demux pass (PassMode).

#include "EngineHost.h"
#include "EngineState.h"
#include "Formatter.h"
#include "OutputSet.h"
#include "PacketObserver.h"
#include "SourceFile.h"

#include <cstdint>
#include <stop_token>

namespace korvath {

// The read pass finds and reports streams; the demux pass also writes the payload of every
// ticked stream to its output.
enum class PassMode : std::uint8_t { Read, Demux };

// The logical block the parser's behaviour is defined on (progress points, chunk boundaries,
// the system-header report); the physical reads may be larger.
inline constexpr std::size_t BlockSize = 32768;
inline constexpr std::uint64_t RepaintInterval = 67108864;  // 64 MiB
inline constexpr std::uint64_t FastCheckLimit = 300000000;

class Engine {
public:
    Engine(MessageLog& log, PassControl& control, const StreamSelection& selection,
           const EngineOptions& options, const Formatter& format);

    // One pass over source from its current position (byte 0). Ends at the end of the file, after
    // the block beyond the fast check's limit (read pass), or at a stop asked for on `stop`; a FileError from a read or an output ends it early and reaches the
    // caller.
    PassOutcome demux(PassMode mode, SourceReader& source, const OutputSet& outputs = {}, std::stop_token stop = {});

    // A new source: the slot tables of the one before no longer say which code owns a slot.
    void forgetSlots();

    // Written by the engine alone; read by the runs (slot tables for the boxes and the rebuild).
    const EngineState& state() const { return State; }
    // Off: every header is read by the byte steps that define the parser's behaviour, at half
    // the speed. Tests compare the two.
    bool ReadWholeHeaders = true;
    // Told about every PES packet the parser reads, when set (korvath-cli packets).
    PacketObserver* Observer = nullptr;

private:
    EngineState State;

    void reportSystemHeader(const std::uint8_t* block);

    MessageLog& Log;
    PassControl& Control;
    const StreamSelection& Selection;
    const EngineOptions& Options;
    const Formatter& Format;
};

} // namespace korvath
