/*
 * Lays the stored values over the current bounds, and moves bounds whose title bar cannot be seen
 * without changing their size.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace korvath::app {

QRect WindowPlacement::outerBounds(QRect current) const {
    QRect outer = current;
    if (Width) outer.setWidth(*Width);
    if (Height) outer.setHeight(*Height);
    if (Top) outer.moveTop(*Top);
    if (Left) outer.moveLeft(*Left);
    return outer;
}

QRect keptOnScreen(QRect outer, const QList<QRect>& screens, QRect primary) {
    // A window at left 100 and 800 wide is tested at x 500.
    const QPoint titleBar(outer.left() + outer.width() / 2, outer.top());
    const bool seen = std::any_of(screens.begin(), screens.end(), [&](QRect screen) { return screen.contains(titleBar); });
    if (!seen) outer.moveTopLeft(primary.topLeft());
    return outer;
}

} // namespace korvath::app
