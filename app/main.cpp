// korvath: the window. "korvath FILE" starts with FILE selected, as if it had been dropped.
#include "ApplicationSetup.h"
#include "Main.h"

#include "SystemLocale.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    korvath::app::setUpApplication();

    const korvath::Formatter format = korvath::systemFormatter();
    korvath::app::TfMain fMain(format);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) fMain.selectOnStart(arguments.at(1));
    fMain.show();
    return QApplication::exec();
}
