// Pictures of the real window for the record: starts it with a source selected, presses
// "Read EVO" and then "Demux", and after each runs a command that takes a picture of the screen
// (for example `import -window root`, under Xvfb). Not a test; run by hand:
//   xvfb-run -a -s "-screen 0 1024x768x24" korvath-window-shots SOURCE OUTPUT_FOLDER read.png demux.png [audio.png]
// The optional last picture shows the Audio page after "Read EVO".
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
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: korvath-window-shots SOURCE OUTPUT_FOLDER AFTER_READ.png AFTER_DEMUX.png [AUDIO_PAGE.png]\n");
        return 2;
    }
    QApplication::setApplicationDisplayName(korvath::app::ApplicationTitle);
    const korvath::Formatter format = korvath::systemFormatter();
    korvath::app::TfMain window(format);
    window.selectOnStart(QString::fromLocal8Bit(argv[1]));
    window.show();
    QTest::qWait(500);
    window.eWorkdir->setText(QString::fromLocal8Bit(argv[2]));

    const auto shoot = [](const char* file) {
        QTest::qWait(500);
        const auto shot = korvath::test::runTool({"import", "-window", "root", file});
        if (!shot.ok()) std::fprintf(stderr, "import: %s\n", shot.Errors.c_str());
        return shot.ok();
    };
    window.bCheck->click();
    if (!shoot(argv[3])) return 1;
    if (argc == 6) {
        window.PageControl->setCurrentIndex(2);
        if (!shoot(argv[5])) return 1;
    }
    window.bDemux->click();
    if (!shoot(argv[4])) return 1;
    return 0;
}
