// Choosing the source and the playlist: drops, the two browse dialogs, and the disc layout
// (HVDVD_TS beside ADV_OBJ) that fills in one from the other.
#include "WindowSuite.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <fstream>

namespace korvath::test {

class SelectionTest : public WindowSuite {
    Q_OBJECT

    QString discPath(const QString& relative) const {
        return qtPath(Disc->path()) + "/" + relative;
    }
    void touch(const QString& relative) const {
        std::filesystem::create_directories(std::filesystem::path(discPath(relative).toStdString()).parent_path());
        std::ofstream(discPath(relative).toStdString()) << "x";
    }

public:
    SelectionTest() : WindowSuite({.Folder = "korvath-disc"}) {}

private Q_SLOTS:
    // Just the playlist is created; the source is a name without a file, yet it fills both fields
    // and enables both buttons.
    void featureInDiscFolderFillsThePlaylist() {
        touch("ADV_OBJ/VPLST000.XPL");
        dropFiles(*Window, {discPath("HVDVD_TS/FEATURE_1.EVO")});
        QCOMPARE(Window->eEVOfile->text(), discPath("HVDVD_TS/FEATURE_1.EVO"));
        QCOMPARE(Window->eXPLfile->text(), discPath("ADV_OBJ/VPLST000.XPL"));
        QCOMPARE(Window->jobs().names().EVOname, std::string("FEATURE_1.EVO"));
        QCOMPARE(Window->jobs().names().EVObase, std::string("FEATURE_1"));
        QCOMPARE(Window->selection().EVOdir, discPath("HVDVD_TS/").toStdString());
        QCOMPARE(Window->selection().XPLdir, discPath("ADV_OBJ/").toStdString());
        QCOMPARE(Window->selection().XPLname, std::string("VPLST000.XPL"));
        QVERIFY(Window->bCheck->isEnabled());
        QVERIFY(Window->bReadXPL->isEnabled());
    }

    // Each row: a playlist dropped first (or none), then the files of one drop. None of these
    // files exists, so "Read XPL" stays off (readXplNeedsAnExistingFile has those that do).
    void drops_data() {
        QTest::addColumn<QString>("earlierPlaylist");
        QTest::addColumn<QStringList>("dropped");
        // An empty sourceField also means that the source's read button must be off.
        QTest::addColumn<QString>("sourceField");
        QTest::addColumn<QString>("playlistField");
        QTest::addColumn<bool>("readXpl");
        // The extension matches in any case. Outside a disc folder the playlist field gets the
        // bare name, with no folder.
        QTest::newRow(".vob in another folder") << "" << QStringList{"/movies/clip.VoB"} << "/movies/clip.VoB"
                                                << "VPLST000.XPL" << false;
        // A new source replaces an earlier playlist even when its own folder offers none: the full
        // /d path shrinks to the bare name.
        QTest::newRow(".vob after a playlist") << "/d/ADV_OBJ/VPLST000.XPL" << QStringList{"/movies/clip.vob"}
                                               << "/movies/clip.vob" << "VPLST000.XPL" << false;
        // The folder name is matched by case: hvdvd_ts does not count as a disc folder, so no
        // ADV_OBJ path is derived.
        QTest::newRow("lower-case disc folder") << "" << QStringList{"/d/hvdvd_ts/FEATURE_1.EVO"}
                                                << "/d/hvdvd_ts/FEATURE_1.EVO" << "VPLST000.XPL" << false;
        // The playlist is derived from the first file's disc, /d, and not taken from the /e
        // playlist in the same drop.
        QTest::newRow("three files, first counts")
            << "" << QStringList{"/d/HVDVD_TS/FEATURE_1.EVO", "/e/ADV_OBJ/VPLST000.XPL", "/f/x.vob"}
            << "/d/HVDVD_TS/FEATURE_1.EVO" << "/d/ADV_OBJ/VPLST000.XPL" << false;
        QTest::newRow("a playlist") << "" << QStringList{"/d/ADV_OBJ/vplst000.xpl"} << ""
                                    << "/d/ADV_OBJ/vplst000.xpl" << false;
        // The first file decides alone: the valid A.EVO behind it is not tried.
        QTest::newRow(".txt is ignored") << "" << QStringList{"/d/HVDVD_TS/notes.txt", "/d/HVDVD_TS/A.EVO"} << ""
                                         << "" << false;
        QTest::newRow("no extension is ignored") << "" << QStringList{"/d/HVDVD_TS/FEATURE"} << "" << "" << false;
    }

    void drops() {
        QFETCH(QString, earlierPlaylist);
        QFETCH(QStringList, dropped);
        QFETCH(QString, sourceField);
        QFETCH(QString, playlistField);
        QFETCH(bool, readXpl);
        if (!earlierPlaylist.isEmpty()) dropFiles(*Window, {earlierPlaylist});
        dropFiles(*Window, dropped);
        QCOMPARE(Window->eEVOfile->text(), sourceField);
        QCOMPARE(Window->eXPLfile->text(), playlistField.isEmpty() ? earlierPlaylist : playlistField);
        QCOMPARE(Window->bCheck->isEnabled(), !sourceField.isEmpty());
        QCOMPARE(Window->bReadXPL->isEnabled(), readXpl);
    }

    // "korvath FILE": taken after the stored folders are read, as a drop would be.
    // Wherever on the window a file lands (the log, the playlist's tree and text, the option
    // fields, a page, a field), it chooses the source or the playlist and types nothing.
    void dropOnEveryControl() {
        // For scroll areas the target is the viewport, the widget that receives their drop events.
        QList<QWidget*> targets{Window->mMessage->viewport(), Window->tvXPL->viewport(), Window->mXPL->viewport(),
                                Window->eWorkdir, Window->eVideoExt, Window->eEVOfile, Window->eXPLfile,
                                Window->tsAudio, Window->cbAudio[3], Window->tsOption, Window->PageControl->tabBar()};
        int dropped = 0;
        for (QWidget* target : targets) {
            // Sources and playlists alternate, so eEVOfile (index 5) gets a playlist and eXPLfile
            // (index 6) gets a source: the file's kind decides, not the field it lands on. The
            // counter has already moved on when the name is built, giving MOVIE_1, MOVIE_3 and so
            // on, so an earlier source cannot pass for the new one.
            const bool source = dropped++ % 2 == 0;
            const QString file = discPath(source ? QString("HVDVD_TS/MOVIE_%1.EVO").arg(dropped) : "ADV_OBJ/VPLST000.XPL");
            dropFiles(*Window, {file}, target);
            QCOMPARE((source ? Window->eEVOfile : Window->eXPLfile)->text(), file);
        }
        QVERIFY(Window->mMessage->toPlainText().isEmpty());
        QVERIFY(Window->mXPL->toPlainText().isEmpty());
        QCOMPARE(Window->eWorkdir->text(), QString());
        QCOMPARE(Window->eVideoExt->text(), QString("mpv"));
    }

    // The playlist's dialog lists the playlist in either case, as the source's dialog does.
    void dialogsMatchBothCases() {
        // Takes the text after the last "(" of a filter, drops the closing ")" and tries each
        // space-separated pattern on the whole name. Matching is case-sensitive, so a pattern
        // missing for one case shows up.
        const auto lists = [](const QFileDialog* dialog, const QString& name) {
            for (const QString& filter : dialog->nameFilters()) {
                const QString patterns = filter.section('(', -1).chopped(1);
                for (const QString& pattern : patterns.split(' ', Qt::SkipEmptyParts))
                    if (QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(name).hasMatch()) return true;
            }
            return false;
        };
        for (const QString name : {"VPLST000.XPL", "vplst000.xpl"}) QVERIFY2(lists(Window->odXPL, name), qPrintable(name));
        for (const QString name : {"FEATURE_1.EVO", "feature_1.evo", "VTS_01_1.VOB", "vts_01_1.vob"})
            QVERIFY2(lists(Window->odEVOfile, name), qPrintable(name));
    }

    void fileOnTheCommandLine() {
        Window.reset();
        {
            QSettings stored("Halvorn Software", "Korvath");
            stored.setValue("EVOdir", "/old/HVDVD_TS/");
            stored.setValue("XPLdir", "/old/ADV_OBJ/");
        }
        const QString previous = QDir::currentPath();
        QDir::setCurrent(qtPath(Disc->path()));
        Window = startWindow("HVDVD_TS/FEATURE_1.EVO");
        QDir::setCurrent(previous);
        QCOMPARE(Window->eEVOfile->text(), discPath("HVDVD_TS/FEATURE_1.EVO"));
        QCOMPARE(Window->selection().XPLdir, discPath("ADV_OBJ/").toStdString());
        QVERIFY(Window->bCheck->isEnabled());
    }

    // A hidden file's leading "." starts no extension: the outputs keep its whole name.
    void hiddenSourceNameIsItsOwnBase() {
        dropFiles(*Window, {"/d/.EVO"});
        QCOMPARE(Window->jobs().names().EVOname, std::string(".EVO"));
        QCOMPARE(Window->jobs().names().EVObase, std::string(".EVO"));
    }

    // The source dialog then opens among the disc's video objects; the source stays.
    void playlistInDiscFolderPointsTheSourceDialog() {
        // Puts the HVDVD_TS folder on disk, so that the dialog can open in it.
        touch("HVDVD_TS/FEATURE_1.EVO");
        dropFiles(*Window, {"/movies/clip.vob"});
        dropFiles(*Window, {discPath("ADV_OBJ/VPLST000.XPL")});
        QCOMPARE(Window->selection().EVOdir, discPath("HVDVD_TS/").toStdString());
        QCOMPARE(Window->eEVOfile->text(), QString("/movies/clip.vob"));

        QString openedIn, title;
        // Set up before the click, because the values it records are compared as soon as click()
        // returns.
        NextDialog look([&](QDialog& dialog) {
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            openedIn = files.directory().absolutePath();
            title = files.windowTitle();
            files.reject();
        });
        Window->bbEVO->click();
        QVERIFY(look.seen());
        QCOMPARE(openedIn + "/", discPath("HVDVD_TS/"));
        QCOMPARE(title, QString("Choose the EVO file to demux"));
    }

    // A dialog never confirmed leaves the field empty; once confirmed, a cancel brings back the
    // file it last chose.
    void sourceDialogConfirmedAndCancelled() {
        touch("HVDVD_TS/FEATURE_1.EVO");
        // A drop does not count as confirming the dialog: the cancel below clears the field, the
        // name and the folder that it set.
        dropFiles(*Window, {discPath("HVDVD_TS/FEATURE_1.EVO")});
        {
            NextDialog cancel([](QDialog& dialog) { dialog.reject(); });
            Window->bbEVO->click();
            QVERIFY(cancel.seen());
        }
        QCOMPARE(Window->eEVOfile->text(), QString());
        QVERIFY(!Window->bCheck->isEnabled());
        QCOMPARE(Window->jobs().names().EVOname, std::string());
        QCOMPARE(Window->selection().EVOdir, std::string());

        {
            NextDialog choose([&](QDialog& dialog) {
                // Typed into the name field, as selectFile() leaves a focused field alone.
                dialog.findChild<QLineEdit*>("fileNameEdit")->setText(discPath("HVDVD_TS/FEATURE_1.EVO"));
                dialog.accept();
            });
            Window->bbEVO->click();
            QVERIFY(choose.seen());
        }
        QCOMPARE(Window->eEVOfile->text(), discPath("HVDVD_TS/FEATURE_1.EVO"));
        // A confirmed choice derives the playlist as a drop does, though no ADV_OBJ folder exists
        // here.
        QCOMPARE(Window->eXPLfile->text(), discPath("ADV_OBJ/VPLST000.XPL"));
        {
            NextDialog cancel([](QDialog& dialog) { dialog.reject(); });
            Window->bbEVO->click();
        }
        QCOMPARE(Window->eEVOfile->text(), discPath("HVDVD_TS/FEATURE_1.EVO"));
        QVERIFY(Window->bCheck->isEnabled());
    }

    // After a disc source, the playlist dialog holds the bare playlist name, which names no file
    // here.
    void playlistDialogCancelledAfterDiscSource() {
        touch("ADV_OBJ/VPLST000.XPL");
        dropFiles(*Window, {discPath("HVDVD_TS/FEATURE_1.EVO")});
        QVERIFY(Window->bReadXPL->isEnabled());
        NextDialog cancel([](QDialog& dialog) { dialog.reject(); });
        Window->bbXPL->click();
        QVERIFY(cancel.seen());
        // Cancelling replaces the full path with the dialog's bare name and clears the folder, so
        // "Read XPL" goes off although the playlist is still on the disc.
        QCOMPARE(Window->eXPLfile->text(), QString("VPLST000.XPL"));
        QCOMPARE(Window->selection().XPLdir, std::string());
        QCOMPARE(Window->selection().XPLname, std::string("VPLST000.XPL"));
        QVERIFY(!Window->bReadXPL->isEnabled());
    }
};

} // namespace korvath::test

KORVATH_WINDOW_TEST_MAIN(korvath::test::SelectionTest)
#include "SelectionTest.moc"
