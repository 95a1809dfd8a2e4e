#pragma once
// korvath-cli subs: an existing subpicture output of "SP" records converted, as demux --subs
// convert|png does while it demuxes.

#include "CommandLine.h"
#include "EngineHost.h"
#include "SourceFile.h"

namespace korvath::cli {

// Converts source (request.Source, opened) into request.Options.OutputFolder. Throws when the
// file cannot be read or an output not written.
void runSubsCommand(const Request& request, SourceFile& source, MessageLog& log);

} // namespace korvath::cli
