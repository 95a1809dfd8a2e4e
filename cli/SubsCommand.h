#pragma once
// korvath-cli subs: an existing subpicture output of "SP" records converted, as demux --subs
// convert|png does while it demuxes.

#include "CommandLine.h"
#include "EngineHost.h"

namespace korvath::cli {

// Converts request.Source into request.Options.OutputFolder. Throws when the file cannot be read
// or an output not written.
void runSubsCommand(const Request& request, MessageLog& log);

} // namespace korvath::cli
