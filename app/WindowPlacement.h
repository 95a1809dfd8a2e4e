#pragma once
// Where the window goes at start: the stored outer bounds (frame included) and state, applied
// once the window manager has framed the window, so that the frame is known and the inner area
// is the stored bounds less the frame. A stored position whose title bar is on no screen (a
// screen since removed, or a top above the screen) gives way to the primary screen's corner.

#include <QList>
#include <QRect>

#include <optional>

namespace korvath::app {

enum class StoredState { Normal = 0, Minimised = 1, Maximised = 2 };

struct WindowPlacement {
    std::optional<int> Width, Height, Top, Left;
    std::optional<StoredState> State;

    // The current outer bounds with each stored value put in.
    QRect outerBounds(QRect current) const;
};

// The outer bounds moved to the primary screen's corner when the middle of their top edge (the
// title bar) is on none of the screens.
QRect keptOnScreen(QRect outer, const QList<QRect>& screens, QRect primary);

} // namespace korvath::app
