// The playlist tree's context menu: "Save chapters..." writes the chapters of the title read for
// the current source in the simple chapter format; an entry per title reads that title instead.
#include "Main.h"

#include "ChapterFile.h"
#include "PathText.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

namespace korvath::app {

namespace {

// A menu of thousands of titles helps nobody; korvath-cli xpl --list shows them all.
constexpr std::size_t TitlesInMenu = 40;

} // namespace

void TfMain::SaveChaptersClick() {
    const XplTitle* title = Run->chaptersTitle();
    if (!title || JobRunning) return;
    // Beside the other outputs (the current folder when none is set): a disc's ADV_OBJ is read-only.
    const QString folder = eWorkdir->text().isEmpty() ? QDir::currentPath() : eWorkdir->text();
    QFileDialog dialog(this, "Save chapters", folder, "Chapter files (*.txt);;All files (*)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix("txt");
    dialog.selectFile("chapters.txt");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    try {
        saveChapters(*title, pathText(dialog.selectedFiles().first()));
    } catch (const std::exception& error) {
        showError(QString::fromStdString(error.what()));
    }
}

void TfMain::ReadXplTitle(std::size_t number) {
    Run->setPlaylist(pathText(eXPLfile->text()));
    runJob([this, number] { readPage(number); });
}

void TfMain::XplTreeMenu(const QPoint& at) {
    QMenu menu(tvXPL);
    menu.addAction(aSaveChapters);
    menu.addAction(aMakeMkv);
    const XplPage& page = Run->xpl();
    const XplTitle* shown = Run->chaptersTitle();
    if (page.titleCount() > 0) menu.addSeparator();
    for (std::size_t index = 0; index < std::min(page.titleCount(), TitlesInMenu); ++index) {
        const XplTitle title = titleSummary(page, index);
        QAction* entry = menu.addAction(QString("Read title %1: %2").arg(index + 1).arg(QString::fromStdString(title.Name).replace('&', "&&")));
        entry->setCheckable(true);
        entry->setChecked(shown && shown->Number == index + 1);
        entry->setEnabled(!JobRunning);
        connect(entry, &QAction::triggered, this, [this, number = index + 1] { ReadXplTitle(number); });
    }
    menu.exec(tvXPL->viewport()->mapToGlobal(at));
}

} // namespace korvath::app
