// The window's commands as the runs leave them: a new source waits for its Read EVO, a missing
// output folder is made, a failed run leaves every command usable and the status at "Ready",
// "Read XPL" needs a playlist file, and the log ends a run with korvath-cli's notes.
#include "EvoFixture.h"
#include "RunTool.h"
#include "StatusLine.h"
#include "WindowSuite.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace korvath::test {

namespace fs = std::filesystem;

class CommandRulesTest : public WindowSuite {
    Q_OBJECT
    fs::path Feature, Other;

    void prepare() override {
        fs::create_directories(Disc->file("HVDVD_TS"));
        Feature = Disc->file("HVDVD_TS/FEATURE_1.EVO");
        Other = Disc->file("OTHER.EVO");
        EvoFixture().vc1(0x55, 4, 0x10000).audio(0xC0, 0x10400).write(Feature);
        EvoFixture().vc1(0x55, 4, 0x10000).audio(0x80, 0x10400).write(Other);
    }

    void readEvo(const fs::path& source) {
        dropFiles(*Window, {qtPath(source)});
        Window->bCheck->click();
    }

public:
    CommandRulesTest() : WindowSuite({.Folder = "korvath-rules"}) {}

private Q_SLOTS:
    // Dropped, browsed or named on the command line, a new source resets and unticks the boxes
    // of the one before: "Demux" and "Rebuild" wait for its Read EVO.
    void newSourceWaitsForItsReadEvo() {
        const auto waiting = [this](const char* how) {
            QVERIFY2(!Window->bDemux->isEnabled() && !Window->bRebuild->isEnabled(), how);
            QVERIFY2(!Window->cbAudio[0]->isChecked() && !Window->cbAudio[0]->isEnabled(), how);
            QCOMPARE(Window->cbAudio[0]->text(), QString("No audio stream"));
            QVERIFY2(Window->bCheck->isEnabled(), how);
        };
        readEvo(Feature);
        QVERIFY(Window->bDemux->isEnabled() && Window->bRebuild->isEnabled());
        QCOMPARE(Window->cbAudio[0]->text(), QString("DD+.stream.00"));
        dropFiles(*Window, {qtPath(Other)});
        waiting("dropped");

        readEvo(Feature);
        {
            NextDialog choose([&](QDialog& dialog) {
                dialog.findChild<QLineEdit*>("fileNameEdit")->setText(qtPath(Other));
                dialog.accept();
            });
            Window->bbEVO->click();
            QVERIFY(choose.seen());
        }
        QCOMPARE(Window->eEVOfile->text(), qtPath(Other));
        waiting("browsed");

        Window.reset();
        Window = startWindow(qtPath(Feature));
        waiting("on the command line");
        Window->bCheck->click();
        QVERIFY(Window->bDemux->isEnabled() && Window->bRebuild->isEnabled());
        QCOMPARE(Window->cbAudio[0]->text(), QString("DD+.stream.00"));
    }

    // Made with its parents, as korvath-cli makes it, and said after the run's lines.
    void missingOutputFolderIsMade() {
        const fs::path out = Disc->file("new/deeper");
        Window->eWorkdir->setText(qtPath(out));
        readEvo(Feature);
        NextDialog anyBox([](QDialog& dialog) { dialog.reject(); });
        Window->bDemux->click();
        QVERIFY(!anyBox.seen());
        QVERIFY(fs::exists(out / "FEATURE_1.DD+.stream.00.mpa"));
        QCOMPARE(logLines(*Window).last(), "korvath: created output folder \"" + qtPath(out) + "\"");
        QCOMPARE(Window->StatusBar->panelText(0), QString(" Ready"));
    }

    // The error in its box and after the run's lines; then each command as its rule says, the
    // status "Ready", and a new Read EVO and Demux that work.
    void failedRunLeavesTheCommandsUsable() {
        const fs::path blocked = Disc->file("afile");
        writeFile(blocked, {});
        Window->eWorkdir->setText(qtPath(blocked));
        readEvo(Feature);
        BoxAnswer error;
        const auto answering = answerNextBox(error);
        Window->bDemux->click();
        QCOMPARE(error.Text, "Cannot create output folder \"" + qtPath(blocked) + "\": Not a directory");
        QCOMPARE(logLines(*Window).last(), "korvath: " + error.Text);
        QCOMPARE(Window->StatusBar->panelText(0), QString(" Ready"));
        for (const QWidget* command : std::initializer_list<const QWidget*>{
                 Window->bCheck, Window->bDemux, Window->bRebuild, Window->bbEVO, Window->bbXPL})
            QVERIFY2(command->isEnabled(), qPrintable(command->objectName()));
        QVERIFY(!Window->bCancel->isEnabled());

        Window->eWorkdir->setText(qtPath(Disc->file("out")));
        Window->bCheck->click();
        QVERIFY(Window->bDemux->isEnabled());
        Window->bDemux->click();
        QVERIFY(fs::exists(Disc->file("out/FEATURE_1.DD+.stream.00.mpa")));
        QCOMPARE(Window->StatusBar->panelText(0), QString(" Ready"));
    }

    // The playlist field's bare name, or a disc without its playlist, is nothing to read.
    void readXplNeedsAPlaylistFile() {
        dropFiles(*Window, {qtPath(Feature)});
        QCOMPARE(Window->eXPLfile->text(), qtPath(Disc->file("ADV_OBJ/VPLST000.XPL")));
        QVERIFY(!Window->bReadXPL->isEnabled());
        fs::create_directories(Disc->file("ADV_OBJ"));
        writeFile(Disc->file("ADV_OBJ/VPLST000.XPL"), {'<'});
        dropFiles(*Window, {qtPath(Feature)});
        QVERIFY(Window->bReadXPL->isEnabled());
        dropFiles(*Window, {qtPath(Other)});
        QCOMPARE(Window->eXPLfile->text(), QString("VPLST000.XPL"));
        QVERIFY(!Window->bReadXPL->isEnabled());
    }

    // After the run's own lines, the notes korvath-cli writes on stderr for the same run: here
    // the output folder it made and an output that received nothing.
    void notesLikeTheCommandLine() {
        const fs::path silent = Disc->file("SILENT.EVO"), out = Disc->file("out");
        EvoFixture().vc1(0x55, 4, 0x10000).audio(0x81, 0x10400, 0).write(silent);
        const ToolRun cli = runTool({KORVATH_CLI, "demux", silent.string(), "-o", out.string()});
        QVERIFY2(cli.ok(), cli.Errors.c_str());
        fs::remove_all(out);

        Window->eWorkdir->setText(qtPath(out));
        readEvo(silent);
        Window->mMessage->clear();
        Window->bDemux->click();
        // The demux run's lines of korvath-cli's log (after those of its detection run), then
        // its notes under the window's name.
        const QStringList cliLog = linesOf(cli.Output);
        QStringList expected = cliLog.mid(cliLog.lastIndexOf(QRegularExpression("Opening file .*")));
        const QStringList notes = linesOf(cli.Errors);
        QCOMPARE(notes.size(), 2);
        for (const QString& note : notes) expected << QString(note).replace("korvath-cli: ", "korvath: ");
        QCOMPARE(logLines(*Window), expected);
    }

    // "Save chapters..." opens in the output folder, the current one when none is set: a disc's
    // ADV_OBJ is read-only.
    void saveChaptersStartsInTheOutputFolder() {
        const fs::path sample = KORVATH_SAMPLE_XPL;
        if (!fs::exists(sample)) QSKIP("no sample playlist");
        fs::create_directories(Disc->file("ADV_OBJ"));
        fs::copy_file(sample, Disc->file("ADV_OBJ/VPLST000.XPL"));
        dropFiles(*Window, {qtPath(Disc->file("HVDVD_TS/PEVOB_1.EVO"))});
        Window->bReadXPL->click();
        QVERIFY(Window->aSaveChapters->isEnabled());
        for (const QString& folder : {QString(), qtPath(Disc->file("out"))}) {
            Window->eWorkdir->setText(folder);
            QString openedIn;
            NextDialog look([&](QDialog& dialog) {
                openedIn = static_cast<QFileDialog&>(dialog).directory().absolutePath();
                dialog.reject();
            });
            fs::create_directories(Disc->file("out"));
            Window->aSaveChapters->trigger();
            QVERIFY(look.seen());
            QCOMPARE(openedIn, folder.isEmpty() ? QDir::currentPath() : folder);
        }
    }
};

} // namespace korvath::test

KORVATH_WINDOW_TEST_MAIN(korvath::test::CommandRulesTest)
#include "CommandRulesTest.moc"
