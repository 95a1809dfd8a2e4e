#pragma once
// The Dolby analyser: confirms two consecutive sync frames in a stream's first chunk and
// reports the first frame's header as Dolby Digital or Dolby Digital Plus.

#include "DolbyHeader.h"
#include "EngineHost.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace korvath {

// Logs "no sync" lines and at most one report for the chunk; details is set when the report
// was logged and cleared otherwise. Reads only the chunk.
void reportDolbyHeader(const std::uint8_t* chunk, std::size_t length, int slot, MessageLog& log,
               std::optional<DolbyHeader>& details);

} // namespace korvath
