#pragma once
// The detection run ("Read EVO"): a read pass over the first pass of the source, which fills
// the engine's slot tables and finds what each stream is.

#include "RunHost.h"
#include "RunNotes.h"
#include "RunSummary.h"
#include "SourceRanges.h"

#include <exception>
#include <optional>
#include <stop_token>

namespace korvath::runs {

struct DetectRequest {
    SourceRanges Source;  // the first pass of these is read
    std::stop_token Stop; // Cancel
};

struct DetectOutcome {
    PassEnd End = PassEnd::Completed; // Failed: Error says why
    std::exception_ptr Error;
    std::optional<PassOutcome> Pass;  // empty after an error
    RunSummary Summary;               // each found slot captioned by its kind and slot
    RunNotes Notes;
};

// The captions the found slots' boxes take: the kind and slot of the stream that owns each.
SlotCaptions foundSlotCaptions(const EngineState& state);

DetectOutcome detect(const RunHost& host, const DetectRequest& request);

} // namespace korvath::runs
