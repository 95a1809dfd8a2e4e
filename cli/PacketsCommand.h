#pragma once
// korvath-cli packets: the packet trace of a source on stdout.

#include <string>

namespace korvath::cli {

// Prints one line per PES packet; the exit status (1 when the source cannot be read).
int runPacketsCommand(const std::string& source);

} // namespace korvath::cli
