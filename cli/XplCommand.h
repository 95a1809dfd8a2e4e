#pragma once
// korvath-cli xpl: "Read XPL" for a source, its chapter file and its JSON report.

#include "CommandLine.h"
#include "Jobs.h"

#include <nlohmann/json.hpp>

namespace korvath::cli {

// Runs "Read XPL" and writes the chapter file when asked. Throws when the playlist cannot be
// read; when it names no title for the source and the boxes (demux --xpl) or a chapter file
// need one; when a chapter file is asked for and the title has no chapters.
void runXplCommand(Jobs& jobs, const Request& request);

// The title's name and duration, each track with its kind, slot, box and description, and each
// chapter with its number, name and start in milliseconds (null when its time cannot be read).
nlohmann::ordered_json xplReport(const Jobs& jobs);

} // namespace korvath::cli
