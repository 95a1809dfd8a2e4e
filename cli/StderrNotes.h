#pragma once
// korvath-cli's notes on stderr: the runs' notes (RunNotes.h) and what an interrupt left.

#include "RunNotes.h"

#include <string>

namespace korvath::cli {

// One line on stderr: "korvath-cli: " and the text.
void note(const std::string& text);
void note(const RunNotes& notes);

// After SIGINT or SIGTERM: that the command was interrupted and, unless it was complete, which
// outputs hold only part of their streams (writes: the command was to write outputs).
void noteInterruption(int signal, const RunSummary& summary, bool complete, bool writes);
// After SIGINT or SIGTERM outside a pass: only that the command was interrupted.
void noteInterruption(int signal);

} // namespace korvath::cli
