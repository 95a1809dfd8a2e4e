#pragma once
// korvath-cli mkv: a disc's title (or one source) to a Matroska file through mkvmerge, the
// titles with --list, and the JSON report of the file, its tracks and the check.

#include "CommandLine.h"
#include "ConsoleLog.h"
#include "Interrupts.h"

namespace korvath::cli {

// The exit status: 0 after a checked file (or a dry run, or --list), 1 after an error or a
// failed check, 128 + the signal after an interrupt.
int runMkvCommand(const Request& request, ConsoleLog& log, InterruptControl& control, const Formatter& format,
                  ProgressBar* bar);

} // namespace korvath::cli
