// Pictures of the real window for the README: starts it with a source selected, presses
// "Read EVO", then "Read XPL", then shows the Options page, and after each takes a picture of
// the window with its frame (ImageMagick's import). Not a test; run by hand on a desktop with
// a window manager, e.g. through the desktop tests' wrapper:
//   bash tests/app/desktop.sh build/tests/app/korvath-window-shots SOURCE OUTPUT_FOLDER read.png xpl.png options.png
#include "ApplicationSetup.h"
#include "Main.h"
#include "RunTool.h"
#include "SystemLocale.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    korvath::app::setUpApplication();
    if (argc != 6) {
        std::fprintf(stderr, "usage: korvath-window-shots SOURCE OUTPUT_FOLDER AFTER_READ.png AFTER_XPL.png OPTIONS.png\n");
        return 2;
    }
    const korvath::Formatter format = korvath::systemFormatter();
    korvath::app::TfMain window(format);
    window.selectOnStart(QString::fromLocal8Bit(argv[1]));
    window.show();
    QTest::qWait(1000);
    window.eWorkdir->setText(QString::fromLocal8Bit(argv[2]));

    const auto shoot = [&window](const char* file) {
        QTest::qWait(500);
        const QRect frame = window.frameGeometry();
        const std::string crop = std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + "+" +
                                 std::to_string(frame.x()) + "+" + std::to_string(frame.y());
        const auto shot = korvath::test::runTool({"import", "-window", "root", "-crop", crop, "+repage", file});
        if (!shot.ok()) std::fprintf(stderr, "import: %s\n", shot.Errors.c_str());
        return shot.ok();
    };
    window.bCheck->click();
    if (!shoot(argv[3])) return 1;
    window.bReadXPL->click();
    if (!shoot(argv[4])) return 1;
    window.PageControl->setCurrentIndex(5);
    return shoot(argv[5]) ? 0 : 1;
}
