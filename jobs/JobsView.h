#pragma once
// What the jobs tell their front end besides the log and the status bar: a box changed, a
// command button changed its enabled state, a page should be brought to the front, the XPL page
// has new contents.
// The window repaints its controls from these; the command line needs none of them.

#include "EngineHost.h"

namespace korvath {

class JobsView {
public:
    virtual ~JobsView() = default;
    virtual void boxChanged(StreamGroup /*group*/, int /*box*/) {}
    virtual void commandsChanged() {}
    virtual void showStatusPage() {}
    // "Read XPL" brings its page to the front at its start and tells when the page's memo and
    // tree (Jobs::xpl()) are complete, at its end.
    virtual void showXplPage() {}
    virtual void xplChanged() {}
};

} // namespace korvath
