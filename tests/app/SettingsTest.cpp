// The settings between runs: written at close, read at the first activation, and what a
// maximised close, a missing value, a value of the wrong type or an unwritable store do.
#include "WindowSuite.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace korvath::test {

namespace {

// Opens the window's own store anew on each call. This QSettings constructor takes the native
// format whatever the default format is, so it does not see what storedTypes records. QSettings
// can be neither copied nor moved, so the object has to be returned as a temporary and not from a
// named local.
QSettings stored() {
    return QSettings("Halvorn Software", "Korvath");
}

// The full set of keys a close writes. firstStartAndRestart sorts both sides before comparing, so
// the order here is free, but a new setting has to be added or that test and the count in
// storedTypes fail. A new text setting also belongs in the texts list there.
const QStringList AllValues{"WindowState", "Top",     "Left",   "Width",   "Height", "TreeWidth",
                            "AudioExt",    "VideoExt", "SubExt", "Workdir", "EVOdir", "XPLdir",
                            "Continue",    "FastCheck", "CountFrames", "Details"};

// A settings format that keeps what the window wrote, with its types, as the registry would
// receive it.
QSettings::SettingsMap& written() {
    // Static because registerFormat() takes plain function pointers, which can carry no state. The
    // map outlives every QSettings object, so storedTypes clears it before use.
    static QSettings::SettingsMap values;
    return values;
}

// Hands back the kept map without parsing the device, so values that QSettings reads again keep
// their types.
bool readNothing(QIODevice& /*device*/, QSettings::SettingsMap& values) {
    values = written();
    return true;
}

// Keeps the variants as they are, with no conversion to text, and puts no bytes on the device.
// Returning true reports the write as done.
bool keepWritten(QIODevice& /*device*/, const QSettings::SettingsMap& values) {
    written() = values;
    return true;
}

} // namespace

class SettingsTest : public WindowSuite {
    Q_OBJECT

    // Options changed from every default, then closed at these bounds.
    void closeChanged(QRect bounds) {
        auto window = startWindow();
        // resize() takes the size without the frame while move() places the frame's corner, so the
        // frame's share is taken off first. With a frame adding 8 by 30, bounds of 500 by 420
        // would need resize(492, 390).
        const QSize frame = window->frameGeometry().size() - window->size();
        window->resize(bounds.size() - frame);
        window->move(bounds.topLeft());
        window->eVideoExt->setText("m2v");
        window->eAudioExt->setText("ac3");
        window->eSubExt->setText("sub");
        window->eWorkdir->setText("/srv/out");
        // One drop sets both folders: EVOdir becomes /d/HVDVD_TS/ and XPLdir the /d/ADV_OBJ/
        // beside it.
        dropFiles(*window, {"/d/HVDVD_TS/FEATURE_1.EVO"});
        window->cbContinue->setChecked(false);
        window->cbFastCheck->setChecked(false);
        window->cbCountFr->setChecked(false);
        window->cbDetails->setChecked(false);
        window->close();
    }

public:
    // No window is started by the suite, because each test has to prepare the store before the
    // window reads it.
    SettingsTest() : WindowSuite({.Window = false}) {}

private Q_SLOTS:
    void firstStartAndRestart() {
        QVERIFY(!QFileInfo::exists(Settings->file()));
        {
            auto window = startWindow();
            QCOMPARE(window->size(), QSize(362, 346));
            QCOMPARE(window->frameGeometry().topLeft(), QPoint(0, 0));
            window->close();
        }
        QStringList keys = stored().allKeys();
        keys.sort();
        QStringList expected = AllValues;
        expected.sort();
        QCOMPARE(keys, expected);
        // Compared as text, so the check holds whether the store gives back a number or a string.
        QCOMPARE(stored().value("Continue").toString(), QString("1"));
        QCOMPARE(stored().value("TreeWidth").toString(), QString("96"));

        closeChanged({40, 30, 500, 420});
        auto window = startWindow();
        QCOMPARE(window->frameGeometry(), QRect(40, 30, 500, 420));
        QCOMPARE(window->eVideoExt->text(), QString("m2v"));
        QCOMPARE(window->eAudioExt->text(), QString("ac3"));
        QCOMPARE(window->eSubExt->text(), QString("sub"));
        QCOMPARE(window->eWorkdir->text(), QString("/srv/out"));
        QCOMPARE(window->selection().EVOdir, std::string("/d/HVDVD_TS/"));
        QCOMPARE(window->selection().XPLdir, std::string("/d/ADV_OBJ/"));
        for (const QCheckBox* option : {window->cbContinue, window->cbFastCheck, window->cbCountFr, window->cbDetails})
            QVERIFY(!option->isChecked());
        // This caption shows that reading ran to its end; a read cut short leaves the stream boxes
        // with their design captions.
        QCOMPARE(window->cbAudio[0]->text(), QString("No audio stream"));
    }

    void treeWidthSurvives() {
        storeSettings({{"TreeWidth", 150}});
        auto window = startWindow();
        QCOMPARE(window->treeWidth(), 150);
        // The tree gets its real width only when its page is shown and laid out, hence the page
        // change and the short wait. treeWidth() reports the stored 150 before that.
        window->PageControl->setCurrentIndex(4);
        QTest::qWait(1);
        QCOMPARE(window->tvXPL->width(), 150);
        window->close();
        QCOMPARE(stored().value("TreeWidth").toString(), QString("150"));
    }

    // The bounds of the last normal close stay; the next start is maximised and returns to them.
    void maximisedClose() {
        closeChanged({40, 30, 500, 420});
        {
            auto window = startWindow();
            window->showMaximized();
            QTest::qWait(1);
            QVERIFY(window->isMaximized());
            window->close();
        }
        QCOMPARE(stored().value("WindowState").toString(), QString("2"));
        QCOMPARE(stored().value("Width").toString(), QString("500"));
        QCOMPARE(stored().value("Left").toString(), QString("40"));
        auto window = startWindow();
        QVERIFY(window->isMaximized());
        window->showNormal();
        QTest::qWait(1);
        QCOMPARE(window->frameGeometry(), QRect(40, 30, 500, 420));
    }

    // Integers and booleans reach the store as 32-bit numbers (DWORD values in the registry),
    // texts as texts.
    void storedTypes() {
        const QSettings::Format recording = QSettings::registerFormat("recorded", readNothing, keepWritten);
        QSettings::setPath(recording, QSettings::UserScope, qtPath(Settings->folder().path()));
        QSettings::setDefaultFormat(recording);
        written().clear();
        auto window = startWindow();
        window->close();
        // Restored before the first check, since a failing QCOMPARE leaves the function at once
        // and later tests would inherit the recording format.
        QSettings::setDefaultFormat(QSettings::NativeFormat);
        QCOMPARE(written().size(), AllValues.size());
        const QStringList texts{"AudioExt", "VideoExt", "SubExt", "Workdir", "EVOdir", "XPLdir"};
        for (const QString& name : AllValues) {
            const int expected = texts.contains(name) ? QMetaType::QString : QMetaType::Int;
            // A key that was never written yields an invalid variant, whose type matches neither,
            // so this catches missing names too.
            QVERIFY2(written().value(name).typeId() == expected, qPrintable(name));
        }
        QCOMPARE(written().value("Details").toInt(), 1);
        QCOMPARE(written().value("Height").toInt(), window->frameGeometry().height());
    }

    // A stored position whose title bar is on no screen goes to the primary screen's corner.
    void keptOnAScreen_data() {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("on the first screen") << QRect(40, 30, 500, 420) << QRect(40, 30, 500, 420);
        QTest::newRow("on the second screen") << QRect(1500, 100, 400, 380) << QRect(1500, 100, 400, 380);
        // Columns 0 to 299 of the title bar are still on the first screen, which is enough to keep
        // the position.
        QTest::newRow("partly off to the left") << QRect(-100, 10, 400, 380) << QRect(-100, 10, 400, 380);
        // The window's lower part would still show, from y = 0 to 385, but the title bar at -60
        // could not be reached. Only the position changes; the size stays.
        QTest::newRow("title bar above the screen") << QRect(0, -60, 370, 446) << QRect(0, 24, 370, 446);
        // The two screens end at x = 1280 + 1024 = 2304, so 3000 lies on neither.
        QTest::newRow("a screen since removed") << QRect(3000, 200, 400, 380) << QRect(0, 24, 400, 380);
        QTest::newRow("below every screen") << QRect(100, 1200, 400, 380) << QRect(0, 24, 400, 380);
    }

    void keptOnAScreen() {
        QFETCH(QRect, stored);
        QFETCH(QRect, placed);
        const QList<QRect> screens{{0, 0, 1280, 1024}, {1280, 0, 1024, 768}};
        // The last rectangle is the primary screen's area with 24 rows taken at the top, which is
        // why moved windows land at (0, 24) and not at (0, 0).
        QCOMPARE(app::keptOnScreen(stored, screens, QRect(0, 24, 1280, 1000)), placed);
    }

    void deletedValueFallsBackAlone() {
        closeChanged({0, 0, 400, 400});
        QSettings settings = stored();
        settings.remove("SubExt");
        // Writes the removal out now, because settings lives until the end of the test, after the
        // window has read the store.
        settings.sync();
        auto window = startWindow();
        QCOMPARE(window->eSubExt->text(), QString("sup"));
        QCOMPARE(window->eAudioExt->text(), QString("ac3"));
        QVERIFY(!window->cbDetails->isChecked());
    }

    void storedBooleans_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("5") << "5" << true;
        QTest::newRow("0") << "0" << false;
        // Any sign will do: a nonzero number ticks the box, not just 1.
        QTest::newRow("-1") << "-1" << true;
    }

    void storedBooleans() {
        QFETCH(QString, text);
        QFETCH(bool, ticked);
        storeSettings({{"Continue", text}});
        auto window = startWindow();
        QCOMPARE(window->cbContinue->isChecked(), ticked);
    }

    // Reading stops at the value: those before it apply, those after keep their defaults, and
    // the stream boxes keep their design captions.
    void valueOfTheWrongType_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("text for an integer") << "Left" << "far" << "Invalid data type for 'Left'";
        QTest::newRow("text for a boolean") << "Left" << "true" << "Invalid data type for 'Left'";
        // A whole number, but above the 32-bit maximum of 2147483647, so it fails with a different
        // message from text that is no number.
        QTest::newRow("too large") << "Left" << "99999999999" << "Failed to get data for 'Left'";
    }

    void valueOfTheWrongType() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Width, Height and Top are read before Left and so apply. AudioExt and Details come after
        // it, so "ac3" and 0 are ignored and the defaults "mpa" and ticked remain.
        storeSettings({{"Width", 480}, {"Height", 400}, {"Top", 25}, {name, text}, {"AudioExt", "ac3"}, {"Details", 0}});
        BoxAnswer error;
        // Set up before the start, since the message comes up as the settings are read. The check
        // below polls, as the box may appear only after startWindow() returns.
        const auto answering = answerNextBox(error);
        auto window = startWindow();
        QTRY_COMPARE(error.Text, message);
        QCOMPARE(window->frameGeometry().size(), QSize(480, 400));
        QCOMPARE(window->frameGeometry().top(), 25);
        QCOMPARE(window->eAudioExt->text(), QString("mpa"));
        QVERIFY(window->cbDetails->isChecked());
        QCOMPARE(window->cbVideo[0]->text(), QString("Video stream"));
        QCOMPARE(window->cbSub[0]->text(), QString("Subpicture"));
    }

    // The message names the value, nothing more is written, and the window closes all the same.
    void unwritableStore() {
        // Opening a folder for writing fails for every user, while a read-only file would still be
        // writable for root.
        QDir().mkpath(Settings->file()); // a folder where the file should be
        auto window = startWindow();
        BoxAnswer error;
        const auto answering = answerNextBox(error);
        QVERIFY(window->close());
        // WindowState is the first value written, so it is the one named. A plain compare is
        // enough here, as the box has been answered by the time close() returns.
        QCOMPARE(error.Text, QString("Failed to set data for 'WindowState'"));
        QVERIFY(!window->isVisible());
    }
};

} // namespace korvath::test

KORVATH_WINDOW_TEST_MAIN(korvath::test::SettingsTest)
#include "SettingsTest.moc"
