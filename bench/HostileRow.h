#pragma once
// The hostile subpicture row: korvath-cli demux --subs convert on 64 subpicture streams whose
// units each claim 2.5 MiB (less than a 1920x1080 screen can use, so only the converters' shared
// room refuses them) and all wait at once. Its peak memory is judged, not its time.

#include "ResultTable.h"
#include "Workspace.h"

#include <optional>
#include <string>

namespace korvath::bench {

Measurement measureHostileSubpictures(const Workspace& workspace, const std::optional<std::string>& cli, int runs,
                                      const std::string& skipReason);

} // namespace korvath::bench
