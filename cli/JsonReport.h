#pragma once
// The --json report of a run: the source, its size, whether the run was complete, and every
// stream the run met with the bytes its output received.

#include "RunSummary.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace korvath::cli {

// The delay a muxer needs to keep a stream in sync with video slot 0: the difference of the two
// first time stamps modulo 2^32, read as a signed 32-bit number, in whole milliseconds.
long delayMs(std::uint32_t firstPts, std::uint32_t videoFirstPts);

// complete: the command did all it was asked, nothing was cut short by an interruption.
nlohmann::ordered_json jsonReport(const RunSummary& summary, bool complete);

} // namespace korvath::cli
