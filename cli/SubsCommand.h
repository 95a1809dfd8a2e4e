#pragma once
// korvath-cli subs: an existing subpicture output of "SP" records converted, as demux --subs
// convert|png does while it demuxes.

#include "CommandLine.h"
#include "EngineHost.h"
#include "SourceFile.h"

#include <cstdint>
#include <vector>

namespace korvath::cli {

// The first block of the source (request.Source, opened): a file that does not open "SP" records
// is refused here (FileError naming it), before anything is made.
std::vector<std::uint8_t> readSpRecordsHead(SourceFile& source);

// Converts the source, its first block already read, into request.Options.OutputFolder. Throws
// when the file cannot be read or an output not written.
void runSubsCommand(const Request& request, SourceFile& source, std::vector<std::uint8_t> head, MessageLog& log);

} // namespace korvath::cli
