#pragma once
// What the jobs tell their front end besides the log and the status bar: a box changed, a
// command button changed its enabled state, the message log should be brought to the front.
// The window repaints its controls from these; the command line needs none of them.

#include "EngineHost.h"

namespace korvath {

class JobsView {
public:
    virtual ~JobsView() = default;
    virtual void boxChanged(StreamGroup /*group*/, int /*box*/) {}
    virtual void commandsChanged() {}
    virtual void showStatusPage() {}
};

} // namespace korvath
