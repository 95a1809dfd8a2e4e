#pragma once
// What a run left behind that its log does not say: what is missing or partial in the outputs,
// so that a script or a person does not take them for complete. Each note is one line without
// the program's name; korvath-cli writes them on stderr, the window in its log after the run's
// own lines.

#include "RunSummary.h"

#include <string>
#include <vector>

namespace korvath {

using RunNotes = std::vector<std::string>;

std::string createdFolderNote(const std::string& folder);
std::string noProgramStreamNote(const std::string& source);

// Streams that a demux run met but could not write because the detection run had not seen
// them (the fast check stopped it first).
RunNotes undetectedStreamNotes(const RunSummary& summary);

// Outputs that received no bytes; the files stay as the run made them. A converted subpicture
// output that made no file (no bytes, or no whole subpicture) is said as such, by its stem.
RunNotes emptyOutputNotes(const RunSummary& summary);

// Each output of a run that stopped before its end, with the bytes it holds; a converted
// subpicture output by the files it made (.idx and .sub, .sup, a picture list), none before
// its first unit.
RunNotes incompleteOutputNotes(const RunSummary& summary);
// The outputs an error left behind, with their sizes on disk, converted ones as above.
RunNotes incompleteOutputNotes(const std::vector<WrittenOutput>& outputs);

// Streams a rebuild run kept that the detection run had not found: nobody chose about them.
RunNotes undetectedCopyStreamNotes(const RunSummary& summary);

// After a run that reached its end: what Cancel left partial, or else a source without a
// program stream, the undetected streams of a demux run and the outputs left empty.
RunNotes outcomeNotes(const RunSummary& summary);

} // namespace korvath
