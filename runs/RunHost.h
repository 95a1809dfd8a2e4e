#pragma once
// What a run reaches besides its request: the front end's log and pass control, the formats of
// its numbers and times, and the engine whose tables the detection fills and the demux and the
// rebuild read (its stream selection and options are those the front end gave it, read live).

#include "Engine.h"
#include "EngineHost.h"
#include "Formatter.h"

namespace korvath::runs {

struct RunHost {
    MessageLog& Log;
    PassControl& Control;
    const Formatter& Format;
    Engine& Eng;
};

} // namespace korvath::runs
