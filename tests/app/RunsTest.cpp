// The runs from the window: the same log lines and files as korvath-cli, Cancel with and
// without its question, the commands held off during a pass, errors in a message box, and a
// close during a pass.
#include "CaptionFit.h"
#include "EvoFixture.h"
#include "MkvDisc.h"
#include "MkvJob.h"
#include "RunTool.h"
#include "StatusLine.h"
#include "WindowSuite.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QPlainTextEdit>

namespace korvath::test {

namespace fs = std::filesystem;

namespace {

EvoFixture featurePart(int frames) {
    EvoFixture fixture;
    fixture.vc1(0x55, frames, 0x10000).audio(0xC0, 0x10400).subpicture(0x20, 0x10800);
    return fixture;
}

} // namespace

class RunsTest : public WindowSuite {
    Q_OBJECT
    fs::path Source, Out;

    void prepare() override { Out = Disc->file("out"); }

    // A feature split over two files, with a playlist file beside them; the first is large
    // enough for the pass to process the window's events (every 4 MiB) when big is set.
    void makeFeature(bool big) {
        fs::create_directories(Disc->file("HVDVD_TS"));
        fs::create_directories(Disc->file("ADV_OBJ"));
        writeFile(Disc->file("ADV_OBJ/VPLST000.XPL"), {});
        fs::create_directories(Out);
        Source = Disc->file("HVDVD_TS/FEATURE_1.EVO");
        if (big) writeSparse(Source, featurePart(40).bytes(), 16u << 20);
        else featurePart(40).write(Source);
        featurePart(20).write(Disc->file("HVDVD_TS/FEATURE_2.EVO"));
    }

    void readEvo() {
        dropFiles(*Window, {qtPath(Source)});
        Window->eWorkdir->setText(qtPath(Out));
        Window->bCheck->click();
    }

public:
    RunsTest() : WindowSuite({.Folder = "korvath-runs"}) {}

private Q_SLOTS:
    void readThenDemuxLikeTheCommandLine() {
        makeFeature(false);
        const ToolRun cli = runTool({KORVATH_CLI, "demux", Source.string(), "-o", Out.string()});
        QVERIFY2(cli.ok(), cli.Errors.c_str());
        std::map<fs::path, Bytes> cliFiles;
        for (const auto& entry : fs::directory_iterator(Out)) cliFiles[entry.path()] = readFile(entry.path());
        fs::remove_all(Out);
        fs::create_directories(Out);

        readEvo();
        QCOMPARE(Window->cbVideo[0]->text(), QString("VC-1.stream.0"));
        QVERIFY(Window->cbVideo[0]->isChecked() && Window->cbVideo[0]->isEnabled());
        QCOMPARE(Window->cbAudio[0]->text(), QString("DD+.stream.00"));
        QCOMPARE(Window->cbSub[0]->text(), QString("Subpicture.00"));
        QVERIFY(!Window->cbAudio[1]->isEnabled());
        QCOMPARE(Window->cbAudio[1]->text(), QString("No audio stream"));
        QVERIFY(Window->bDemux->isEnabled());
        QVERIFY(Window->bCheck->isEnabled());

        Window->PageControl->setCurrentIndex(2);
        Window->bDemux->click();
        QCOMPARE(Window->PageControl->currentIndex(), 0);
        QCOMPARE(logLines(*Window), linesOf(cli.Output));
        std::map<fs::path, Bytes> windowFiles;
        for (const auto& entry : fs::directory_iterator(Out)) windowFiles[entry.path()] = readFile(entry.path());
        QCOMPARE(windowFiles.size(), std::size_t{3});
        QVERIFY(windowFiles == cliFiles);
        QCOMPARE(Window->StatusBar->panelText(0), QString(" Ready"));
        QCOMPARE(Window->StatusBar->panelText(1), QString(" "));
        QVERIFY(Window->bDemux->isEnabled());
        QVERIFY(!Window->bCancel->isEnabled());
    }

    // The question comes during a demux pass only; No (the default) lets the pass go on.
    void cancelDuringDemuxAsks_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cutShort");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
    }

    void cancelDuringDemuxAsks() {
        QFETCH(int, answer);
        QFETCH(bool, cutShort);
        makeFeature(true);
        Window->cbContinue->setChecked(false);
        readEvo();
        BoxAnswer question;
        const auto answering = answerNextBox(question, answer);
        duringNextPass([this] { Window->bCancel->click(); });
        Window->bDemux->click();
        QCOMPARE(question.Text, QString("Are you sure to stop demuxing?"));
        QVERIFY(question.NoWasDefault);
        QCOMPARE(Window->jobs().summary().CutShort, cutShort);
        QCOMPARE(logLines(*Window).last().endsWith("count in video stream 0."), !cutShort);
        QVERIFY(logLines(*Window).contains("Done."));
    }

    void cancelDuringReadDoesNotAsk() {
        makeFeature(true);
        NextDialog anyBox([](QDialog& dialog) { dialog.reject(); });
        duringNextPass([this] { Window->bCancel->click(); });
        readEvo();
        QVERIFY(!anyBox.seen());
        QVERIFY(Window->jobs().summary().CutShort);
        const QStringList lines = logLines(*Window);
        QCOMPARE(lines.last(), "korvath: stopped by Cancel before the end of \"" + qtPath(Source) + "\"");
        QCOMPARE(lines.at(lines.size() - 2), QString("Done."));
    }

    // During the pass the other commands are off and a drop changes nothing; after it they are
    // back as they were.
    void commandsHeldOffDuringAPass() {
        makeFeature(true);
        readEvo();
        struct Seen {
            bool ReadEvo, ReadXpl, Rebuild, BrowseEvo, BrowseXpl, Cancel;
            QString SourceAfterDrop;
        } during{};
        duringNextPass([&] {
            during = {Window->bCheck->isEnabled(), Window->bReadXPL->isEnabled(), Window->bRebuild->isEnabled(),
                      Window->bbEVO->isEnabled(),  Window->bbXPL->isEnabled(),    Window->bCancel->isEnabled(), {}};
            Window->bCheck->click();
            dropFiles(*Window, {"/elsewhere/OTHER.EVO"});
            during.SourceAfterDrop = Window->eEVOfile->text();
        });
        Window->bDemux->click();
        QVERIFY(!during.ReadEvo && !during.ReadXpl && !during.Rebuild && !during.BrowseEvo && !during.BrowseXpl);
        QVERIFY(during.Cancel);
        QCOMPARE(during.SourceAfterDrop, qtPath(Source));
        QCOMPARE(logLines(*Window).count("Done."), 2);
        for (const QWidget* command : std::initializer_list<const QWidget*>{
                 Window->bCheck, Window->bReadXPL, Window->bRebuild, Window->bDemux, Window->bbEVO, Window->bbXPL})
            QVERIFY2(command->isEnabled(), qPrintable(command->objectName()));
    }

    // The core's error text in a message box and after the run's lines, as korvath-cli prints
    // it; the commands follow their rules again and the status is "Ready".
    void sourceThatCannotBeOpened() {
        const fs::path missing = Disc->file("HVDVD_TS/GONE_1.EVO");
        const ToolRun cli = runTool({KORVATH_CLI, "read", missing.string()});
        dropFiles(*Window, {qtPath(missing)});
        BoxAnswer error;
        const auto answering = answerNextBox(error);
        Window->bCheck->click();
        QCOMPARE("korvath-cli: " + error.Text + "\n", QString::fromStdString(cli.Errors));
        QVERIFY(error.Text.startsWith("Cannot open file \"" + qtPath(missing) + "\": "));
        const QStringList lines = logLines(*Window);
        QCOMPARE(lines.last(), "korvath: " + error.Text);
        QCOMPARE(lines.at(lines.size() - 2), QString("Opening file GONE_1.EVO"));
        QCOMPARE(Window->StatusBar->panelText(0), QString(" Ready"));
        QVERIFY(Window->bCheck->isEnabled());
        QVERIFY(Window->bbEVO->isEnabled());
    }

    // The playlist's title on the XPL page and its names on the boxes, with korvath-cli's log.
    void readXplLikeTheCommandLine() {
        const fs::path sample = KORVATH_SAMPLE_XPL;
        if (!fs::exists(sample)) QSKIP("no sample playlist");
        fs::create_directories(Disc->file("ADV_OBJ"));
        fs::copy_file(sample, Disc->file("ADV_OBJ/VPLST000.XPL"));
        const fs::path source = Disc->file("HVDVD_TS/PEVOB_1.EVO"); // only its name is used
        const ToolRun cli = runTool({KORVATH_CLI, "xpl", Disc->file("ADV_OBJ/VPLST000.XPL").string(), "--source",
                                     source.string()});
        QVERIFY2(cli.ok(), cli.Errors.c_str());

        dropFiles(*Window, {qtPath(source)});
        QVERIFY(Window->bReadXPL->isEnabled());
        Window->bReadXPL->click();
        QCOMPARE(logLines(*Window), linesOf(cli.Output));
        QCOMPARE(Window->PageControl->currentIndex(), 4);
        QCOMPARE(Window->mXPL->toPlainText().split('\n').size(), 65);
        QStringList nodes;
        for (int node = 0; node < Window->tvXPL->topLevelItemCount(); ++node)
            nodes << Window->tvXPL->topLevelItem(node)->text(0);
        QCOMPARE(nodes, (QStringList{"Info", "Video", "Audio", "Subtitle", "Chapter"}));
        // Too long for its box in the window's font: elided in the middle, whole in the tooltip.
        QCOMPARE(Window->cbAudio[0]->text(), app::fittedCaption(*Window->cbAudio[0], "DD+.6ch.stream.00.English 5.1"));
        QVERIFY(Window->cbAudio[0]->text().startsWith("DD+.6ch.st") && Window->cbAudio[0]->text().endsWith("English 5.1"));
        QCOMPARE(Window->cbAudio[0]->toolTip(), QString("DD+.6ch.stream.00.English 5.1"));
        QVERIFY(Window->cbAudio[0]->isChecked() && Window->cbAudio[0]->isEnabled());
        QCOMPARE(Window->cbVideo[0]->text(), QString("VC-1.stream.0"));
        QVERIFY(Window->bDemux->isEnabled());
        QVERIFY(Window->bReadXPL->isEnabled());

        // "Save chapters..." writes what `korvath-cli xpl --chapters` writes.
        const ToolRun withChapters = runTool({KORVATH_CLI, "xpl", Disc->file("ADV_OBJ/VPLST000.XPL").string(),
                                              "--source", source.string(), "--chapters",
                                              Disc->file("cli-chapters.txt").string()});
        QVERIFY2(withChapters.ok(), withChapters.Errors.c_str());
        QVERIFY(Window->aSaveChapters->isEnabled());
        const auto saving = std::make_unique<NextDialog>([&](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            files.selectFile(qtPath(Disc->file("window-chapters.txt")));
            dialog.accept();
        });
        Window->aSaveChapters->trigger();
        QVERIFY(saving->seen());
        QCOMPARE(readFile(Disc->file("window-chapters.txt")), readFile(Disc->file("cli-chapters.txt")));
    }

    // "Make MKV..." after "Read XPL": the title read, the command line's log and notes, and a
    // checked file under the name chosen in the dialog. The playlist's subtitle of slot 31, which
    // has no box in the window, is in the tree and the log only.
    void makeMkvLikeTheCommandLine() {
        for (const char* tool : {"ffmpeg", "mkvmerge"})
            if (!runTool({tool, tool == std::string("ffmpeg") ? "-version" : "--version"}).ok()) QSKIP("needs ffmpeg and mkvmerge");
        const fs::path disc = writeMkvDisc(Disc->file("mkvdisc"), true), source = disc / "HVDVD_TS" / "FEATURE_1.EVO";
        const fs::path mkv = Disc->file("feature.mkv");
        const ToolRun cli = runTool({KORVATH_CLI, "mkv", source.string(), "-o", mkv.string()});
        QVERIFY2(cli.ok(), cli.Errors.c_str());
        fs::remove(mkv);

        dropFiles(*Window, {qtPath(source)});
        Window->bReadXPL->click();
        const QString slot31 = "8bitRLC.stream.31.Deutsch SDH";
        QVERIFY(logLines(*Window).contains(slot31 + " found!"));
        QTreeWidgetItem* subtitles = Window->tvXPL->topLevelItem(3);
        QCOMPARE(subtitles->child(subtitles->childCount() - 1)->text(0), slot31);
        for (QCheckBox* box : Window->cbSub) QVERIFY(box->text() != slot31 && box->toolTip() != slot31);
        QVERIFY(Window->aMakeMkv->isEnabled());
        Window->mMessage->clear();
        const auto saving = std::make_unique<NextDialog>([&](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            QCOMPARE(files.selectedFiles().value(0).section('/', -1), QString("Feature.mkv")); // the title's name
            files.selectFile(qtPath(mkv));
            dialog.accept();
        });
        Window->aMakeMkv->trigger();
        QVERIFY(saving->seen());
        QVERIFY(fs::exists(mkv));
        QVERIFY(!fs::exists(mkv.string() + ".work"));
        QStringList expected = linesOf(cli.Output);
        for (const QString& note : linesOf(cli.Errors)) expected << QString(note).replace("korvath-cli: ", "korvath: ");
        QCOMPARE(logLines(*Window), expected);
        QCOMPARE(Window->StatusBar->panelText(0), QString(" Ready"));
        QVERIFY(Window->bCheck->isEnabled());
    }

    // Cancel while "Make MKV..." writes its file (in one pass, where it is built; the mkvmerge
    // path's Cancel stops mkvmerge, as the job's tests show): the same question as for a demux,
    // then nothing under the file's name, no partial copy, and no work folder.
    void cancelMakeMkvWhileItWrites() {
        if (!toolAvailable("ffmpeg") || !mkv::hasOnePassWriter()) QSKIP("needs ffmpeg and the one-pass writer");
        const fs::path disc = writeMkvDisc(Disc->file("mkvdisc")), mkv = Disc->file("feature.mkv");
        // The second file long enough to be read while the Cancel comes.
        fs::resize_file(disc / "HVDVD_TS" / "FEATURE_2.EVO", 1ull << 30);
        dropFiles(*Window, {qtPath(disc / "HVDVD_TS" / "FEATURE_1.EVO")});
        const auto saving = std::make_unique<NextDialog>([&](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(qtPath(mkv));
            dialog.accept();
        });
        BoxAnswer question;
        std::unique_ptr<NextDialog> answering;
        QTimer cancelling;
        QObject::connect(&cancelling, &QTimer::timeout, [&] {
            if (!logLines(*Window).contains("Continue on FEATURE_2.EVO")) return;
            cancelling.stop();
            answering = answerNextBox(question, QMessageBox::Yes);
            Window->bCancel->click();
        });
        cancelling.start(10);
        Window->aMakeMkv->trigger();
        QVERIFY(saving->seen());
        QCOMPARE(question.Text, QString("Are you sure to stop demuxing?"));
        QVERIFY(!fs::exists(mkv));
        QVERIFY(!fs::exists(mkv.string() + ".partial"));
        QVERIFY(!fs::exists(mkv.string() + ".work"));
        QCOMPARE(logLines(*Window).last(), QString("korvath: interrupted: no Matroska file was made"));
        QCOMPARE(Window->StatusBar->panelText(0), QString(" Ready"));
    }

    // A playlist that goes away after it was chosen: the box shows the core's text; "Read XPL"
    // stays off until an existing playlist is chosen again.
    void playlistThatCannotBeOpened() {
        const fs::path missing = Disc->file("ADV_OBJ/VPLST000.XPL");
        fs::create_directories(missing.parent_path());
        writeFile(missing, {});
        dropFiles(*Window, {qtPath(Disc->file("HVDVD_TS/FEATURE_1.EVO"))});
        fs::remove(missing);
        BoxAnswer error;
        const auto answering = answerNextBox(error);
        Window->bReadXPL->click();
        QVERIFY(error.Text.startsWith("Cannot open file \"" + qtPath(missing) + "\": "));
        QVERIFY(!Window->bReadXPL->isEnabled());
        dropFiles(*Window, {qtPath(missing)});
        QVERIFY(!Window->bReadXPL->isEnabled());
        writeFile(missing, {});
        dropFiles(*Window, {qtPath(missing)});
        QVERIFY(Window->bReadXPL->isEnabled());
    }

    // Closing during a pass asks what Cancel asks. Yes stops the pass at its next block, saves
    // the settings and closes; No keeps the window, and the pass completes its files and the
    // continuation into the second file.
    void closeDuringDemux_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(QMessageBox::Yes);
        QTest::newRow("no") << int(QMessageBox::No);
    }

    void closeDuringDemux() {
        QFETCH(int, answer);
        const bool stop = answer == QMessageBox::Yes;
        makeFeature(true);
        readEvo();
        BoxAnswer question;
        const auto answering = answerNextBox(question, answer);
        bool closed = false;
        bool savedAtClose = false;
        duringNextPass([&] {
            closed = Window->close();
            savedAtClose = QSettings("Halvorn Software", "Korvath").contains("Details");
        });
        Window->bDemux->click();
        QCOMPARE(question.Text, QString("Are you sure to stop demuxing?"));
        QCOMPARE(closed, stop);
        QCOMPARE(savedAtClose, stop);
        QCOMPARE(Window->isVisible(), !stop);
        QCOMPARE(Window->jobs().summary().CutShort, stop);
        const QStringList lines = logLines(*Window);
        QCOMPARE(lines.contains("Continue on FEATURE_2.EVO"), !stop);
        if (!stop) {
            QVERIFY(lines.last().startsWith("60 frames ("));
            const Bytes audio = featurePart(1).payload(EvoFixture::privateKey(0xC0));
            QCOMPARE(fs::file_size(Out / "FEATURE_1_2.DD+.stream.00.mpa"), 2 * audio.size());
        }
    }

    // After a run the focus is back on the button that started it, and no field's text is
    // selected (disabling the button used to pass the focus to the next field).
    void focusStaysAfterARun() {
        makeFeature(false);
        QApplication::setActiveWindow(Window.get());
        QVERIFY(QTest::qWaitForWindowActive(Window.get()));
        dropFiles(*Window, {qtPath(Source)});
        Window->eWorkdir->setText(qtPath(Out));
        Window->bCheck->setFocus();
        Window->bCheck->click();
        QCOMPARE(QApplication::focusWidget(), Window->bCheck);
        for (const QLineEdit* field : Window->findChildren<QLineEdit*>())
            QVERIFY2(!field->hasSelectedText(), qPrintable(field->objectName()));
    }
};

} // namespace korvath::test

KORVATH_WINDOW_TEST_MAIN(korvath::test::RunsTest)
#include "RunsTest.moc"
