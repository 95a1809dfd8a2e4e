// A DVD in the window: a VOB of a VIDEO_TS folder fills the playlist field with its title set's
// IFO, "Read XPL" on it shows the DVD's titles, chapters and tracks and names the boxes, and a
// new source clears the page (the dvdauthor/spumux fixture of the disc tests).
#include "DvdFixture.h"
#include "WindowSuite.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace korvath::test {

namespace {

// The tree as captions: each top-level node with its children.
QStringList treeText(const QTreeWidget& tree) {
    QStringList text;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = tree.topLevelItem(i);
        text << node->text(0);
        for (int j = 0; j < node->childCount(); ++j) text << "  " + node->child(j)->text(0);
    }
    return text;
}

QString fixturePath(const char* name) { return qtPath(dvdFixture() / name); }

} // namespace

class DvdPageTest : public WindowSuite {
    Q_OBJECT

private Q_SLOTS:
    void aVobFillsThePlaylistFieldWithItsTitleSetsIfo() {
        for (const auto& [vob, ifo] : {std::pair{"VTS_01_1.VOB", "VTS_01_0.IFO"}, std::pair{"VTS_02_1.VOB", "VTS_02_0.IFO"}}) {
            dropFiles(*Window, {fixturePath(vob)});
            QCOMPARE(Window->eXPLfile->text(), fixturePath(ifo));
            QVERIFY(Window->bReadXPL->isEnabled());
        }
    }

    void readXplOnAnIfoShowsTheTitleAndNamesTheBoxes() {
        dropFiles(*Window, {fixturePath("VTS_01_1.VOB")});
        QTest::mouseClick(Window->bReadXPL, Qt::LeftButton);
        const QStringList tree = {"Info", "  Name: Title 1", "  Duration: 00:00:05.005", "  Title set 1, 1 angle",
                                  "Video", "  MPEG-2.stream.0 (NTSC 4:3)",
                                  "Audio", "  DD.stream.00.en", "  DD.stream.01.de.Commentary",
                                  "Subtitle", "  Subpicture.00.fr", "  Subpicture.01.en.Forced",
                                  // At the cells dvdauthor made of the chapters asked for (the disc tests
                                  // hold these times against mkvmerge's DVD reader).
                                  "Chapter", "  00:00:00.000: Chapter 01", "  00:00:01.201: Chapter 02",
                                  "  00:00:01.802: Chapter 03"};
        QCOMPARE(treeText(*Window->tvXPL), tree);
        // The memo lists every title of the disc, the one read marked.
        const QStringList memo = Window->mXPL->toPlainText().split('\n');
        QCOMPARE(memo[0], QString("DVD: 3 titles"));
        QCOMPARE(memo.size(), 4);
        QVERIFY2(memo[1].startsWith("* Title 1: "), qPrintable(memo[1]));
        QVERIFY2(memo[2].startsWith("  Title 2: "), qPrintable(memo[2]));
        QVERIFY2(memo[3].startsWith("  Title 3: "), qPrintable(memo[3]));
        // The boxes are named as the playlist's tracks name them; "Make MKV..." takes title 1.
        QCOMPARE(Window->jobs().Panel.box(StreamGroup::Audio, 1).Caption, std::string("DD.stream.01.de.Commentary"));
        QCOMPARE(Window->jobs().Panel.box(StreamGroup::Subpicture, 1).Caption, std::string("Subpicture.01.en.Forced"));
        QVERIFY(Window->jobs().chaptersTitle() != nullptr);
        QCOMPARE(Window->jobs().chaptersTitle()->Number, std::size_t(1));
        QCOMPARE(Window->jobs().xpl().titleCount(), std::size_t(3));
    }

    void aNewSourceClearsThePage() {
        dropFiles(*Window, {fixturePath("VTS_02_1.VOB")});
        QTest::mouseClick(Window->bReadXPL, Qt::LeftButton);
        QVERIFY(treeText(*Window->tvXPL).contains("  Subpicture.00.fr"));
        QVERIFY(!Window->mXPL->toPlainText().isEmpty());
        dropFiles(*Window, {fixturePath("VTS_01_1.VOB")});
        QCOMPARE(treeText(*Window->tvXPL), (QStringList{"Video", "Audio", "Subpicture", "Chapter"}));
        QCOMPARE(Window->mXPL->toPlainText(), QString());
        QVERIFY(Window->jobs().chaptersTitle() == nullptr);
    }

    // A damaged IFO is an error naming the file; the page keeps nothing of it.
    void aDamagedIfoIsNamed() {
        TempFolder folder;
        const std::filesystem::path videoTs = copyDvdFixture(folder);
        std::filesystem::resize_file(videoTs / "VTS_01_0.IFO", 1000);
        std::filesystem::resize_file(videoTs / "VTS_01_0.BUP", 1000);
        std::filesystem::resize_file(videoTs / "VIDEO_TS.IFO", 100);
        std::filesystem::resize_file(videoTs / "VIDEO_TS.BUP", 100);
        dropFiles(*Window, {qtPath(videoTs / "VTS_01_1.VOB")});
        BoxAnswer answer;
        const auto box = answerNextBox(answer);
        QTest::mouseClick(Window->bReadXPL, Qt::LeftButton);
        QVERIFY(box->seen());
        QVERIFY2(answer.Text.contains("VIDEO_TS.IFO\" cannot be read"), qPrintable(answer.Text));
        QVERIFY(Window->jobs().chaptersTitle() == nullptr);
    }
};

} // namespace korvath::test

QTEST_MAIN(korvath::test::DvdPageTest)
#include "DvdPageTest.moc"
