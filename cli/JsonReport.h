#pragma once
// The --json report of a run: the source, its size, whether the run was complete, and every
// stream the run met with the bytes its output received.

#include "RunSummary.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace korvath::cli {

// The language a stream has on its disc (a DVD's IFO says it); nullopt: none known.
using StreamLanguageOf = std::function<std::optional<std::string>(const StreamRecord&)>;

// complete: the command did all it was asked, nothing was cut short by an interruption;
// languageOf: each stream's "language" (null without it, or where it names none).
nlohmann::ordered_json jsonReport(const RunSummary& summary, bool complete, const StreamLanguageOf& languageOf = {});

} // namespace korvath::cli
