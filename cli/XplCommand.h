#pragma once
// korvath-cli xpl: "Read XPL" for a source, the playlist's titles, the chapter file and the
// JSON report.

#include "CommandLine.h"
#include "Jobs.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace korvath::cli {

// Runs "Read XPL" (title --title N, or the first that plays the source), says on stderr which
// chapters were passed over, prints the list of titles on stdout for --list (without --json),
// and writes the chapter file when asked. Throws when the playlist cannot be read; when no
// title plays the source (not for --list without a source); when a chapter file is asked for
// and the title has no chapters to write.
void runXplCommand(Jobs& jobs, const Request& request);

// One line of --list: number, name, duration, the EVO files, the tracks, the chapters.
std::string titleListLine(const XplTitle& title);

// The title (number, name, duration, time base, the EVO files it plays), each track with its
// kind, slot, box, caption, description and language, and each chapter with its number, name and
// start (milliseconds and seconds from the start of the source's file).
nlohmann::ordered_json xplReport(const Jobs& jobs);
// The report as dump(2) writes it, with --list every title after "titleFound", written a title
// at a time.
void writeXplReport(std::ostream& out, const Jobs& jobs, const Request& request);

} // namespace korvath::cli
