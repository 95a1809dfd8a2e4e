#pragma once
// The rebuild pass as the benchmark runs it: the slot tables a detection run of the generated
// file leaves, one Dolby Digital Plus stream unticked, the copy written through OutputFile.

#include "EnginePass.h"
#include "SyntheticEvo.h"

#include <string>

namespace korvath::bench {

// The stream the measured rebuild leaves out (the others are kept, renumbered where needed).
inline constexpr std::size_t DroppedStream = 1; // DD+ audio 0xC0

// The copy's room is set aside from the shares the detection pass found (its report's payload
// bytes), as a rebuild run does. The time runs from opening the source and creating the copy to
// closing both.
PassReport rebuildPass(const std::string& source, const std::string& copy, const PassReport& detection);

// The bytes the copy must hold: every pack of the file but those of the dropped stream.
std::uint64_t expectedCopyBytes(const EvoSummary& summary);

} // namespace korvath::bench
