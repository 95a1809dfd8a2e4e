#pragma once
// What every run says about its source and at its end: the file size, "Done." with the status
// back to "Ready", the frame counts, and the ending of a run an error left.

#include "RunHost.h"
#include "RunNotes.h"
#include "RunSummary.h"

#include <cstdint>
#include <exception>
#include <vector>

namespace korvath::runs {

// "File size: N Mbytes."
void logFileSize(const RunHost& host, std::uint64_t bytes);

// The normal end of a run: "Done.", "Ready", and the notes on what its summary says it left.
void logDone(const RunHost& host, const RunSummary& summary, RunNotes& notes);

// The frames of video slots 0 and 1 over the run's passes, as a duration at 23.976 frames per
// second; none when a pass was cut short.
void reportFrames(const RunHost& host, const std::vector<PassOutcome>& passes);

// After an error: "Cancel" is disabled (the pass did not reach its end), the status returns to
// "Ready" and the progress panel is emptied.
void readyAfterError(MessageLog& log, PassControl& control);

// An error left the run: the outputs it left incomplete are noted, "Cancel" is disabled (the
// pass did not reach its end), the status returns to "Ready". Returns the error for the outcome.
std::exception_ptr endFailedRun(const RunHost& host, const std::vector<WrittenOutput>& incomplete, RunNotes& notes);

} // namespace korvath::runs
