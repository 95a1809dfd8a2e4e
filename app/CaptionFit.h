#pragma once
// Captions that must fit their control whatever the font: a stream box named from the playlist
// shows a name too long for its 140 pixels elided in the middle (the kind at the start, the
// description's end at the end), whole in its tooltip.

#include <QString>

class QCheckBox;

namespace korvath::app {

// The text a check box shows for the caption: the caption itself when it fits, else elided in
// the middle to the box's width less its indicator.
QString fittedCaption(const QCheckBox& box, const QString& caption);

} // namespace korvath::app
