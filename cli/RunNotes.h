#pragma once
// What korvath-cli says on stderr about a run besides its log: what is missing or partial in
// the outputs, so that a script or a person does not take them for complete.

#include "RunSummary.h"

#include <string>

namespace korvath::cli {

// One line on stderr: "korvath-cli: " and the text.
void note(const std::string& text);

// Streams that a demux run met but could not write because the detection run had not seen
// them (the fast check stopped it first).
void noteUndetectedStreams(const RunSummary& summary);

// Streams a rebuild run kept that the detection run had not found: nobody chose about them.
void noteUndetectedCopyStreams(const RunSummary& summary);

// Outputs that an error or an interrupt left with only part of their streams, with their sizes.
void noteIncompleteOutputs(const std::vector<WrittenOutput>& outputs);

// Outputs that received no bytes; the files stay as the run made them.
void noteEmptyOutputs(const RunSummary& summary);

// After SIGINT or SIGTERM: that the command was interrupted and, unless it was complete, which
// outputs hold only part of their streams (writes: the command was to write outputs).
void noteInterruption(int signal, const RunSummary& summary, bool complete, bool writes);

} // namespace korvath::cli
