#pragma once
// The --json report of a run: the source, its size, whether the run was complete, and every
// stream the run met with the bytes its output received.

#include "RunSummary.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace korvath::cli {

// complete: the command did all it was asked, nothing was cut short by an interruption.
nlohmann::ordered_json jsonReport(const RunSummary& summary, bool complete);

} // namespace korvath::cli
