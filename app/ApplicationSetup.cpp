#include "ApplicationSetup.h"

#include "Version.h"

#include <QApplication>

namespace korvath::app {

// The task bar shows the window's caption: a display name would also end every caption with it.
void setUpApplication() {
    QApplication::setApplicationName("korvath");
    QApplication::setApplicationVersion(KORVATH_VERSION);
    QApplication::setDesktopFileName("korvath");
}

} // namespace korvath::app
