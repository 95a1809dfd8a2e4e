// The window on a real desktop: Xvfb with the openbox window manager (tests/app/desktop.sh),
// clicks, keys and drags by xdotool. Its bounds over five starts, the
// captions the window manager shows, drops on every page and field, every caption within its
// control in the font in use, and Cancel and close during a pass.
#include "ApplicationSetup.h"
#include "EvoFixture.h"
#include "RunTool.h"
#include "StatusLine.h"
#include "Version.h"
#include "WindowSuite.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

namespace korvath::test {

namespace fs = std::filesystem;

namespace {

// Runs xdotool to its end while the window goes on handling its events.
QString xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start("xdotool", arguments);
    // A click may start a pass, which handles the tool's end in its own event processing.
    while (tool.state() != QProcess::NotRunning) {
        tool.waitForFinished(10);
        QCoreApplication::processEvents();
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QString titleOf(const QWidget& window) {
    return xdotool({"getwindowname", QString::number(window.winId())});
}

// Framed by the window manager and placed: the outer bounds no longer change.
// A window manager that never frames it leaves the bounds as they are.
QRect settled(const QWidget& window) {
    QElapsedTimer waited;
    waited.start();
    while (window.frameGeometry() == window.geometry() && waited.elapsed() < 3000) QTest::qWait(20);
    QRect bounds;
    for (int still = 0; still < 4;) {
        QTest::qWait(50);
        still = window.frameGeometry() == bounds ? still + 1 : 0;
        bounds = window.frameGeometry();
    }
    return bounds;
}

int storedInt(const char* name) {
    return QSettings("Halvorn Software", "Korvath").value(name).toInt();
}

QPoint middleOf(const QWidget* control) {
    return control->mapToGlobal(control->rect().center());
}

// The text room a control gives its caption, and the caption's width in the control's font.
struct CaptionRoom {
    QString Caption;
    int Needed;
    int Room;
};

// A button's caption is drawn in the style's contents rectangle: the room left by its frame
// and, for a check box, by its indicator.
CaptionRoom buttonRoom(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    const bool box = qobject_cast<const QCheckBox*>(button) != nullptr;
    const QRect contents = button->style()->subElementRect(box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents,
                                                           &option, button);
    const QString caption = QString(button->text()).replace("&&", "&");
    return {caption, button->fontMetrics().horizontalAdvance(caption), contents.width()};
}

// Starts a drag of its file at the first mouse press, as a file manager does.
class DragSource final : public QWidget {
public:
    explicit DragSource(QString file) : File(std::move(file)) {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setFixedSize(40, 40);
    }
    std::optional<Qt::DropAction> Done;

protected:
    void mousePressEvent(QMouseEvent* /*event*/) override {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(File)});
        data->setText(QUrl::fromLocalFile(File).toString());
        QDrag drag(this);
        drag.setMimeData(data);
        Done = drag.exec(Qt::CopyAction | Qt::LinkAction);
    }

private:
    QString File;
};

} // namespace

class DesktopTest : public WindowSuite {
    Q_OBJECT

    // A file dragged from a small window of the test's own at the screen's far corner onto a
    // point, by xdotool's pointer: press, moves, release. (The drop data of a drag between two
    // programs does not arrive under Xvfb; within one program Qt hands it over directly, and
    // the rest of the way, the X drag-and-drop messages included, is the real one.)
    bool dragOnto(const QString& file, QPoint target) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        DragSource source(file);
        source.move(screen.right() - 60, screen.bottom() - 60);
        source.show();
        if (!QTest::qWaitForWindowExposed(&source)) return false;
        QTest::qWait(100);
        const QPoint grab = source.mapToGlobal(source.rect().center());
        const QPoint half = (grab + target) / 2;
        QProcess input;
        input.start("xdotool", {"mousemove", QString::number(grab.x()), QString::number(grab.y()), "mousedown", "1",
                                "sleep", "0.2", "mousemove", QString::number(half.x()), QString::number(half.y()),
                                "sleep", "0.2", "mousemove", QString::number(target.x()), QString::number(target.y()),
                                "sleep", "0.2", "mousemove", QString::number(target.x() + 2),
                                QString::number(target.y() + 1), "sleep", "0.3", "mouseup", "1"});
        QElapsedTimer waited;
        waited.start();
        while (!source.Done && waited.elapsed() < 10000) QTest::qWait(10);
        input.waitForFinished(5000);
        return source.Done && *source.Done != Qt::IgnoreAction;
    }

public:
    DesktopTest() : WindowSuite({.Window = false}) {}

private Q_SLOTS:
    // Five starts in a row: the same outer bounds each time, the title bar on the screen; the
    // first at the screen's corner, the later ones where the first was left.
    void fiveStartsKeepTheirBounds() {
        QRect left;
        for (int start = 1; start <= 5; ++start) {
            auto window = startWindow();
            const QRect bounds = settled(*window);
            QVERIFY(bounds.top() >= 0);
            QVERIFY(window->geometry().top() > bounds.top());
            if (start == 1) {
                QCOMPARE(bounds.topLeft(), QPoint(0, 0));
                QCOMPARE(window->size(), QSize(362, 346));
                window->move(120, 90);
                window->resize(420, 400);
                left = settled(*window);
            } else {
                QCOMPARE(bounds, left);
            }
            window->close();
            QCOMPARE(QRect(storedInt("Left"), storedInt("Top"), storedInt("Width"), storedInt("Height")), left);
        }
    }

    void positionOnNoScreenGoesToTheCorner() {
        storeSettings({{"Left", 0}, {"Top", -60}, {"Width", 380}, {"Height", 420}});
        auto window = startWindow();
        const QRect bounds = settled(*window);
        QCOMPARE(bounds.topLeft(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
        QCOMPARE(bounds.size(), QSize(380, 420));
    }

    void maximisedReturnsToItsBounds() {
        storeSettings({{"Left", 100}, {"Top", 80}, {"Width", 500}, {"Height", 420}, {"WindowState", 2}});
        auto window = startWindow();
        QTRY_VERIFY_WITH_TIMEOUT(window->isMaximized(), 3000);
        QTest::qWait(200);
        window->showNormal();
        QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry(), QRect(100, 80, 500, 420), 3000);
    }

    // The titles the window manager shows: the caption and the dialogs' own, nothing appended.
    void titles() {
        auto window = startWindow();
        settled(*window);
        QCOMPARE(titleOf(*window), QString("Korvath " KORVATH_VERSION));
        for (QFileDialog* dialog : {window->odEVOfile, window->odXPL}) {
            dialog->open();
            QTRY_VERIFY(dialog->isVisible());
            QTest::qWait(100);
            QCOMPARE(titleOf(*dialog), dialog == window->odEVOfile ? QString("Choose the EVO file to demux") : dialog->windowTitle());
            dialog->reject();
        }
        QMessageBox box(QMessageBox::Question, app::ApplicationTitle, "?", QMessageBox::Yes | QMessageBox::No, window.get());
        box.open();
        QTRY_VERIFY(box.isVisible());
        QTest::qWait(100);
        QCOMPARE(titleOf(box), QString("HD DVD Korvath"));
        box.reject();
    }

    // A file dragged onto each page and field chooses the source or the playlist; no text is
    // typed anywhere.
    void dropsOnEveryPageAndField() {
        auto window = startWindow();
        settled(*window);
        TempFolder disc("korvath-drops");
        struct Target {
            int Page;
            QWidget* Control;
        };
        const Target targets[] = {{0, window->mMessage}, {1, window->cbVideo[2]},   {2, window->cbAudio[9]},
                                  {3, window->tsSubpicture}, {4, window->tvXPL},    {4, window->mXPL},
                                  {5, window->eWorkdir},   {5, window->eSubExt},    {5, window->cbDetails},
                                  {0, window->eEVOfile},   {0, window->eXPLfile},   {0, window->StatusBar}};
        int dropped = 0;
        for (const Target& target : targets) {
            window->PageControl->setCurrentIndex(target.Page);
            QTest::qWait(50);
            const bool source = dropped++ % 2 == 0;
            const QString file = qtPath(disc.path()) +
                                 (source ? QString("/HVDVD_TS/MOVIE_%1.EVO").arg(dropped) : QString("/ADV_OBJ/VPLST000.XPL"));
            QVERIFY2(dragOnto(file, middleOf(target.Control)), qPrintable(target.Control->objectName()));
            QCOMPARE((source ? window->eEVOfile : window->eXPLfile)->text(), file);
            if (!source) window->eXPLfile->clear();
        }
        QVERIFY(window->mMessage->toPlainText().isEmpty());
        QVERIFY(window->mXPL->toPlainText().isEmpty());
        QCOMPARE(window->eWorkdir->text(), QString());
        QCOMPARE(window->eSubExt->text(), QString("sup"));
    }

    // Every caption fits its control, measured in the font each control uses; the labels end
    // before the fields beside them; the tabs need no scrolling.
    void captionsFit() {
        auto window = startWindow();
        settled(*window);
        QList<CaptionRoom> rooms;
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->window() == window.get() && !button->text().isEmpty()) rooms << buttonRoom(button);
        for (const auto& [label, field] : {std::pair{window->lVideoExt, window->eVideoExt}, {window->lWorkdir, window->eWorkdir}})
            rooms << CaptionRoom{label->text(), label->fontMetrics().horizontalAdvance(label->text()), field->x() - label->x()};
        for (int panel = 0; panel < 2; ++panel) {
            const auto* shown = window->StatusBar->findChildren<QLabel*>().at(panel);
            rooms << CaptionRoom{shown->text(), shown->fontMetrics().horizontalAdvance(shown->text()), shown->contentsRect().width()};
            QCOMPARE(shown->text(), window->StatusBar->panelText(panel));
        }
        for (const CaptionRoom& room : rooms)
            QVERIFY2(room.Needed <= room.Room, qPrintable(QString("\"%1\" needs %2 of %3").arg(room.Caption).arg(room.Needed).arg(room.Room)));
        const QTabBar* tabs = window->PageControl->tabBar();
        QVERIFY(tabs->sizeHint().width() <= window->PageControl->width());

        // A progress line keeps its remaining time in view.
        window->slog("Writing stream(s)", 0);
        window->slog("Demuxing FEATURE_1_WITH_A_LONG_NAME.EVO 12345/31234 Mbytes, Remaining time: 01:02:03", 1);
        const auto* progress = window->StatusBar->findChildren<QLabel*>().at(1);
        QVERIFY(progress->text().endsWith("01:02:03"));
        QVERIFY(progress->fontMetrics().horizontalAdvance(progress->text()) <= progress->contentsRect().width());
    }

    // Real clicks on Demux and Cancel, and a close from the window manager (Alt+F4), during a
    // pass slowed down to a few seconds: both ask "Are you sure to stop demuxing?"; Yes to the
    // Cancel stops the pass; No to the close keeps window and pass, Yes stops it and closes.
    void cancelAndCloseDuringAPass() {
        TempFolder disc("korvath-desk");
        fs::create_directories(disc.file("HVDVD_TS"));
        fs::create_directories(disc.file("out"));
        const fs::path source = disc.file("HVDVD_TS/FEATURE_1.EVO");
        EvoFixture feature;
        feature.vc1(0x55, 40, 0x10000).audio(0xC0, 0x10400);
        writeSparse(source, feature.bytes(), 256u << 20);
        auto window = startWindow();
        settled(*window);
        dropFiles(*window, {qtPath(source)});
        window->eWorkdir->setText(qtPath(disc.file("out")));
        window->cbContinue->setChecked(false);
        window->cbFastCheck->setChecked(true);
        window->bCheck->click();
        QVERIFY(window->bDemux->isEnabled());

        // Each time the pass lets events through it is held back a little, and the next step
        // of the script is taken by real input.
        QStringList asked;
        QStringList steps{"cancel", "y", "demux", "close", "n", "close", "y"};
        QTimer slow;
        slow.setInterval(0);
        connect(&slow, &QTimer::timeout, [&] {
            QThread::msleep(40);
            if (steps.isEmpty() || !window->passRunning()) return;
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            const QString step = steps.first();
            if (step == "y" || step == "n") {
                if (!box || !box->isVisible()) return;
                asked << box->text();
                steps.removeFirst();
                QProcess::startDetached("xdotool", {"key", "--window", QString::number(box->winId()), step});
            } else if (!box && window->bCancel->isEnabled()) {
                steps.removeFirst();
                if (step == "cancel") {
                    const QPoint at = middleOf(window->bCancel);
                    QProcess::startDetached("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
                } else if (step == "close") {
                    QProcess::startDetached("xdotool", {"windowactivate", "--sync", QString::number(window->winId()), "key", "alt+F4"});
                }
            }
        });
        slow.start();
        const QPoint demux = middleOf(window->bDemux);
        xdotool({"mousemove", QString::number(demux.x()), QString::number(demux.y()), "click", "1"});
        QTRY_VERIFY_WITH_TIMEOUT(steps.first() == "demux" && !window->passRunning(), 20000);
        QVERIFY(window->jobs().summary().CutShort);
        QCOMPARE(asked, QStringList{"Are you sure to stop demuxing?"});

        steps.removeFirst();
        xdotool({"mousemove", QString::number(demux.x()), QString::number(demux.y()), "click", "1"});
        QTRY_VERIFY_WITH_TIMEOUT(steps.isEmpty() && !window->passRunning(), 30000);
        slow.stop();
        QCOMPARE(asked.size(), 3);
        QVERIFY(window->jobs().summary().CutShort);
        QVERIFY(!window->isVisible());
        QVERIFY(QSettings("Halvorn Software", "Korvath").contains("Details"));
    }
};

} // namespace korvath::test

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    korvath::app::setUpApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    korvath::test::DesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DesktopTest.moc"
