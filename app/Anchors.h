#pragma once
// Controls placed at fixed designed positions that follow the edges of their parent they are
// anchored to: anchored left and right, a control grows with the parent's width; anchored right
// only, it moves with the right edge; the same vertically with top and bottom.

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace korvath::app {

enum Anchor : unsigned {
    AnchorLeft = 1,
    AnchorTop = 2,
    AnchorRight = 4,
    AnchorBottom = 8,
    AnchorAll = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom,
};

class Anchors {
public:
    // The parent's size that the designed positions are given in.
    explicit Anchors(QSize designed) : Designed(designed) {}

    // Places the control at its designed rectangle and keeps it anchored from now on.
    void place(QWidget* control, QRect designed, unsigned anchors);
    // Moves every anchored control for the parent's new size.
    void follow(QSize parent) const;

private:
    struct Placed {
        QWidget* Control;
        QRect Designed;
        unsigned Edges;
    };
    QSize Designed;
    std::vector<Placed> Controls;
};

} // namespace korvath::app
