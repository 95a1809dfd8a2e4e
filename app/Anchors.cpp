#include "Anchors.h"

#include <QWidget>

namespace korvath::app {

namespace {

// One axis: the start and length of a control for a parent grown by delta.
void followAxis(int& start, int& length, int delta, bool nearEdge, bool farEdge) {
    if (nearEdge && farEdge) length += delta;
    else if (farEdge) start += delta;
    else if (!nearEdge) start += delta / 2; // anchored to neither: keeps its place in the middle
}

} // namespace

void Anchors::place(QWidget* control, QRect designed, unsigned anchors) {
    control->setGeometry(designed);
    Controls.push_back({control, designed, anchors});
}

void Anchors::follow(QSize parent) const {
    const int grownWidth = parent.width() - Designed.width();
    const int grownHeight = parent.height() - Designed.height();
    for (const Placed& placed : Controls) {
        int left = placed.Designed.left(), width = placed.Designed.width();
        int top = placed.Designed.top(), height = placed.Designed.height();
        followAxis(left, width, grownWidth, placed.Edges & AnchorLeft, placed.Edges & AnchorRight);
        followAxis(top, height, grownHeight, placed.Edges & AnchorTop, placed.Edges & AnchorBottom);
        placed.Control->setGeometry(left, top, width, height);
    }
}

} // namespace korvath::app
