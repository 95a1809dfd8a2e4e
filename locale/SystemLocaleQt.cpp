/*
 * Builds the Formatter from Qt's system locale: its long time format less the time zone, and its
 * decimal point.
 */
#include "SystemLocale.h"

#include <QLocale>
#include <QString>

namespace korvath {

Formatter systemFormatter() {
    const QLocale locale = QLocale::system();
    return Formatter(withoutTimeZone(locale.timeFormat(QLocale::LongFormat).toStdString()),
                     QString(locale.decimalPoint()).toStdString());
}

} // namespace korvath
