// "Save chapters..." on the playlist tree: the title's chapters in the simple chapter format.

#include "Main.h"

#include "ChapterFile.h"
#include "PathText.h"

#include <QFileDialog>
#include <QLineEdit>

namespace korvath::app {

void TfMain::SaveChaptersClick() {
    const XplPage& page = Run->xpl();
    if (!page.Title) return;
    // Beside the other outputs (the current folder when none is set): a disc's ADV_OBJ is read-only.
    const QString folder = eWorkdir->text().isEmpty() ? QDir::currentPath() : eWorkdir->text();
    QFileDialog dialog(this, "Save chapters", folder, "Chapter files (*.txt);;All files (*)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix("txt");
    dialog.selectFile("chapters.txt");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    try {
        saveChapters(*page.Title, pathText(dialog.selectedFiles().first()));
    } catch (const std::exception& error) {
        showError(QString::fromStdString(error.what()));
    }
}

} // namespace korvath::app
