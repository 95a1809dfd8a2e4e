// The window as it starts: every control's caption, hint, state and place, the pages, the
// anchors when the window grows, the logo's place and the status bar's panels.
#include "LogoPlace.h"
#include "StatusLine.h"
#include "Version.h"
#include "WindowSuite.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace korvath::test {

using app::TfMain;

namespace {

// Tries the types that carry a caption in turn; the button branch also covers tool buttons and
// check boxes, which derive from QAbstractButton. A control of another type, such as the page
// control, gives an empty string, so its row in controls_data() expects "".
QString captionOf(const QWidget* control) {
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
    return {};
}

// Marks a row whose size is not compared. It cannot be mistaken for a real place, since the rows
// that give one have no negative corner and no zero size.
const QRect PositionOnly(-1, -1, 0, 0);

} // namespace

// Takes WindowSuite's default start: a settings folder and a shown window for each test, but no
// Disc folder. As init() and cleanup() run around each data row too, a resize or a status text in
// one row does not reach the next.
class StartupTest : public WindowSuite {
    Q_OBJECT

private Q_SLOTS:
    // A row's name is also the object name controls() searches for, so renaming a row breaks the
    // lookup. Places are relative to the control's parent, which is why gbFile at (3, 0) does not
    // overlap the EVO field at (8, 8).
    void controls_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QPoint>("position");
        // The last argument is read only when the place is PositionOnly; other rows leave it at
        // its default.
        const auto row = [](const char* name, const char* caption, const char* tooltip, bool enabled, QRect place,
                            QPoint position = {}) {
            QTest::newRow(name) << caption << tooltip << enabled << place << position;
        };
        row("eEVOfile", "", "Drop here the source EVO file", true, {8, 8, 249, 21});
        row("bbEVO", "", "Browse an EVO file", true, {263, 6, 25, 25});
        row("bCheck", "Read EVO", "Read the source EVO file to detect streams", false, {294, 7, 60, 25});
        row("eXPLfile", "", "Drop here the VPLST000.XPL", true, {8, 40, 249, 21});
        row("bbXPL", "", "Browse the HD DVD disc's VPLST000.XPL", true, {263, 38, 25, 25});
        row("bReadXPL", "Read XPL", "Read the XPL file to detect stream infos", false, {294, 38, 60, 25});
        row("PageControl", "", "", true, {8, 69, 346, 219});
        row("bDemux", "Demux", "Demux the source EVO to streams", false, {8, 294, 60, 25});
        row("bRebuild", "Rebuild", "", false, {74, 294, 60, 25}); // until a Read EVO
        row("imLogo", "", "HD DVD logo :-)", true, {153, 292, 125, 31});
        row("bCancel", "Cancel", "You can stop the actual process", false, {294, 294, 60, 25});
        // The bar spans the window's full width of 362 and ends at its lower edge: 325 + 21 = 346.
        // The tooltip keeps the leading space of the second panel's text.
        row("StatusBar", "", " Select or drop an EVO file to demux", true, {0, 325, 362, 21});
        row("gbFile", "", "", true, {3, 0, 320, 78});
        row("lVideoExt", "Extensions (video, audio, subtitle)", "", true, PositionOnly, {13, 19});
        row("eVideoExt", "mpv", "", true, {182, 16, 38, 21});
        row("eAudioExt", "mpa", "", true, {226, 16, 38, 21});
        row("eSubExt", "sup", "", true, {270, 16, 38, 21});
        row("lWorkdir", "Output folder", "", true, PositionOnly, {12, 48});
        row("eWorkdir", "", "", true, {84, 45, 224, 21});
        row("cbContinue", "Continue with second  EVO", "Demux continues with e.g. FEATURE_2.EVO if it exists", true,
            PositionOnly, {3, 84});
        row("cbFastCheck", "Fast EVO checking", "Read EVO checks only the first ~300 MB of the file", true,
            PositionOnly, {3, 107});
        row("cbCountFr", "Count frames", "", true, PositionOnly, {3, 130});
        row("cbDetails", "Detailed info", "Detailed information about streams", true, PositionOnly, {3, 153});
    }

    void controls() {
        QFETCH(QString, caption);
        QFETCH(QString, tooltip);
        QFETCH(bool, enabled);
        QFETCH(QRect, place);
        QFETCH(QPoint, position);
        // The search goes through all descendants, so controls on pages that are not in front are
        // found as well. QVERIFY leaves the test when nothing is found, before the pointer is
        // used.
        const auto* control = Window->findChild<QWidget*>(QTest::currentDataTag());
        QVERIFY(control);
        QCOMPARE(captionOf(control), caption);
        QCOMPARE(control->toolTip(), tooltip);
        QCOMPARE(control->isEnabled(), enabled);
        if (place == PositionOnly) QCOMPARE(control->pos(), position);
        else QCOMPARE(control->geometry(), place);
    }

    void windowAndOptions() {
        QCOMPARE(Window->windowTitle(), QString("Korvath " KORVATH_VERSION));
        QCOMPARE(QApplication::applicationDisplayName().isEmpty(), false);
        // The starting size is also the minimum, so the window can grow from here but not shrink.
        QCOMPARE(Window->size(), QSize(362, 346));
        QCOMPARE(Window->frameGeometry().topLeft(), QPoint(0, 0));
        QCOMPARE(Window->minimumSize(), QSize(362, 346));
        // A font sized in pixels reports -1 points, so the lower bound rules that out too.
        QVERIFY(Window->font().pointSizeF() <= 8 && Window->font().pointSizeF() > 6);
        QVERIFY(Window->bDemux->font().bold());
        QVERIFY(Window->eEVOfile->isReadOnly());
        QVERIFY(Window->eXPLfile->isReadOnly());
        for (const QLineEdit* extension : {Window->eVideoExt, Window->eAudioExt, Window->eSubExt})
            QCOMPARE(extension->maxLength(), 5);
        for (const QCheckBox* option : {Window->cbContinue, Window->cbFastCheck, Window->cbCountFr, Window->cbDetails})
            QVERIFY(option->isChecked());
        QVERIFY(!Window->imLogo->pixmap().isNull());
        // The same 125 by 31 as the logo's place in controls_data().
        QCOMPARE(Window->imLogo->pixmap().size(), QSize(125, 31));
    }

    void pages() {
        const QStringList captions{"Status", "Video", "Audio", "Subpicture", "XPL", "Options"};
        const QStringList hints{"", "Check the desired video stream", "Check the desired audio streams",
                                "Check the desired subpicture streams", "", ""};
        // Compared before the loop, so that a wrong number of pages ends the test before they are
        // read by index.
        QCOMPARE(Window->PageControl->count(), captions.size());
        for (int page = 0; page < captions.size(); ++page) {
            QCOMPARE(Window->PageControl->tabText(page), captions[page]);
            QCOMPARE(Window->PageControl->tabToolTip(page), hints[page]);
        }
        QCOMPARE(Window->PageControl->currentIndex(), 0);
        QVERIFY(!Window->mMessage->isReadOnly());
        QVERIFY(Window->mMessage->toPlainText().isEmpty());

        QStringList items;
        for (int item = 0; item < Window->tvXPL->topLevelItemCount(); ++item)
            items << Window->tvXPL->topLevelItem(item)->text(0);
        // The parentheses are needed: the preprocessor does not treat braces as grouping and would
        // split the list at its commas into further macro arguments.
        QCOMPARE(items, (QStringList{"Video", "Audio", "Subpicture", "Chapter"}));
        QCOMPARE(Window->tvXPL->indentation(), 19);
        QCOMPARE(Window->tvXPL->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(Window->tvXPL->toolTip(), QString("Infos from your XPL file"));
        QCOMPARE(Window->mXPL->toolTip(), QString("This is your XPL file (part of it)"));
        QCOMPARE(Window->mXPL->font().pixelSize(), 11);
        // Index 4 is the XPL page in the captions above. It is brought to the front and events are
        // run before measuring, so the tree has its laid-out width.
        Window->PageControl->setCurrentIndex(4);
        QTest::qWait(1);
        QCOMPARE(Window->tvXPL->width(), 96);
        const int treeBefore = Window->tvXPL->width();
        Window->resize(600, 400);
        QTest::qWait(1);
        // The window went from 362 to 600 wide, and none of those 238 pixels may go to the tree.
        QCOMPARE(Window->tvXPL->width(), treeBefore);
    }

    // Design captions until the first activation, then the reset captions; disabled throughout.
    void streamBoxes() {
        const std::pair<StreamGroup, const char*> pages[] = {
            {StreamGroup::Video, "No video stream"},
            {StreamGroup::Audio, "No audio stream"},
            {StreamGroup::Subpicture, "No subpicture"}};
        for (const auto& [group, caption] : pages) {
            for (int box = 0; box < StreamPanel::boxCount(group); ++box) {
                const QCheckBox* control = Window->streamBox(group, box);
                QCOMPARE(control->objectName(), QString::fromStdString(StreamPanel::boxName(group, box)));
                QCOMPARE(control->text(), QString(caption));
                QVERIFY(!control->isEnabled());
                QVERIFY(!control->isChecked());
                // A box repeats the hint of the widget it sits on, so the two have to be changed
                // together.
                QCOMPARE(control->toolTip(), control->parentWidget()->toolTip());
            }
        }
        // These samples fix a grid of eight boxes to a column. Index 8 opens the second column at
        // x 165, level with the top at y 9, and index 15 = 8 + 7 closes it at y 165, the height of
        // index 7 in the first column.
        QCOMPARE(Window->cbVideo[7]->geometry(), QRect(9, 165, 140, 17));
        QCOMPARE(Window->cbAudio[4]->geometry(), QRect(9, 98, 140, 17));
        QCOMPARE(Window->cbAudio[8]->geometry(), QRect(165, 9, 140, 17));
        QCOMPARE(Window->cbSub[15]->geometry(), QRect(165, 165, 140, 17));

        // Built directly instead of through startWindow(), so it is neither shown nor activated
        // and still has its design captions.
        const Formatter format;
        TfMain unshown(format);
        QCOMPARE(unshown.cbVideo[0]->text(), QString("Video stream"));
        QCOMPARE(unshown.cbAudio[15]->text(), QString("Audio stream"));
        QCOMPARE(unshown.cbSub[3]->text(), QString("Subpicture"));
    }

    // Checks the three ways a control follows a resize: fields stretch with the right edge, the
    // buttons beside them move with it, and the bottom row moves down. The page control stretches
    // both ways, and Cancel moves both ways.
    void anchorsFollowTheEdges() {
        Window->resize(500, 400); // 138 wider, 54 higher
        QCOMPARE(Window->eEVOfile->geometry(), QRect(8, 8, 249 + 138, 21));
        QCOMPARE(Window->bbEVO->geometry(), QRect(263 + 138, 6, 25, 25));
        QCOMPARE(Window->bReadXPL->geometry(), QRect(294 + 138, 38, 60, 25));
        QCOMPARE(Window->PageControl->geometry(), QRect(8, 69, 346 + 138, 219 + 54));
        QCOMPARE(Window->bDemux->geometry(), QRect(8, 294 + 54, 60, 25));
        QCOMPARE(Window->bRebuild->geometry(), QRect(74, 294 + 54, 60, 25));
        QCOMPARE(Window->bCancel->geometry(), QRect(294 + 138, 294 + 54, 60, 25));
        // Only the height is compared here, because the logo's x follows a rule of its own, tested
        // in logoFollowsTheWidth().
        QCOMPARE(Window->imLogo->y(), 292 + 54);
        QCOMPARE(Window->StatusBar->geometry(), QRect(0, 400 - 21, 500, 21));
    }

    // The three values agree with centring a logo 125 wide and rounding down: (434 - 125) / 2 =
    // 154.5 gives 154, and (1000 - 125) / 2 = 437.5 gives 437. The same sum for a width of 362
    // would give 118, yet the logo starts at 153, so it does not move further left in a narrow
    // window.
    void logoFollowsTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("left");
        QTest::newRow("narrow") << 432 << 153;
        QTest::newRow("just wider") << 434 << 154;
        QTest::newRow("wide") << 1000 << 437;
    }

    void logoFollowsTheWidth() {
        QFETCH(int, width);
        QFETCH(int, left);
        // The rule is checked by itself first, then through the window, so a failure shows whether
        // the sum or its use is wrong.
        QCOMPARE(app::logoLeft(width), left);
        // The rule measures the outer width, frame included.
        const int frame = Window->frameGeometry().width() - Window->width();
        // resize() takes the inner width, so the frame's share is subtracted to make the outer
        // width match the row. The share is zero on a platform that draws no frame.
        Window->resize(width - frame, 346);
        QCOMPARE(Window->imLogo->x(), left);
    }

    // A text for panel 1 also becomes the tooltip, without the panel's leading space, and an empty
    // one clears it. A text for panel 0 leaves the starting tooltip alone, whether empty or not.
    void slogSizesPanelsAndTooltip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("state word") << "Reading" << 0 << " Select or drop an EVO file to demux";
        QTest::newRow("progress") << "Demuxing A.EVO 4/16 Mbytes" << 1 << "Demuxing A.EVO 4/16 Mbytes";
        QTest::newRow("empty progress") << "" << 1 << "";
        QTest::newRow("empty state") << "" << 0 << " Select or drop an EVO file to demux";
    }

    void slogSizesPanelsAndTooltip() {
        QFETCH(QString, text);
        QFETCH(int, panel);
        QFETCH(QString, tooltip);
        Window->slog(text.toStdString(), panel);
        QCOMPARE(Window->StatusBar->panelText(panel), " " + text);
        // The width is that of the shown text, leading space included, plus one letter "a" as room
        // at the end. An empty text therefore still leaves a panel as wide as " a".
        QCOMPARE(Window->StatusBar->panelWidth(panel), Window->StatusBar->fontMetrics().horizontalAdvance(" " + text + "a"));
        QCOMPARE(Window->StatusBar->toolTip(), tooltip);
    }

    // Until slog() writes to a panel its width is a fixed number, not measured from its text.
    void startingPanels() {
        QCOMPARE(Window->StatusBar->panelText(0), QString(" Ready"));
        QCOMPARE(Window->StatusBar->panelWidth(0), 40);
        QCOMPARE(Window->StatusBar->panelText(1), QString(" Select or drop an EVO file to demux"));
        QCOMPARE(Window->StatusBar->panelWidth(1), 50);
    }
};

} // namespace korvath::test

// The class is declared in a source file, so the moc output has to be included after it to supply
// the code Q_OBJECT asks for.
KORVATH_WINDOW_TEST_MAIN(korvath::test::StartupTest)
#include "StartupTest.moc"
