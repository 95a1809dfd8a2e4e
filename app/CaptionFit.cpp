#include "CaptionFit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

namespace korvath::app {

QString fittedCaption(const QCheckBox& box, const QString& caption) {
    QStyleOptionButton option;
    option.initFrom(&box);
    const QStyle* style = box.style();
    const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, &box) +
                          style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, &box);
    // A pixel to spare: the style draws the text from a rectangle rounded to whole pixels.
    const int room = box.width() - indicator - 1;
    return box.fontMetrics().elidedText(caption, Qt::ElideMiddle, room);
}

} // namespace korvath::app
