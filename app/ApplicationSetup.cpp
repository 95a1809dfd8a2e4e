#include "ApplicationSetup.h"

#include <QApplication>

namespace korvath::app {

// The task bar shows the window's caption: a display name would also end every caption with it.
void setUpApplication() {
    QApplication::setApplicationName("korvath");
    QApplication::setApplicationVersion(ProgramVersion);
    QApplication::setDesktopFileName("korvath");
}

} // namespace korvath::app
