// Choosing the source and the playlist: drops and the two browse dialogs.
#include "Main.h"

#include "PathText.h"

#include <QFileDialog>
#include <QLineEdit>

namespace korvath::app {

void TfMain::WMDropFiles(const QList<QUrl>& files) {
    if (files.isEmpty() || JobRunning) return;
    const QString path = files.first().toLocalFile();
    switch (dropKind(pathText(path))) {
    case DropKind::Source:
        eEVOfile->setText(path);
        EVOadj();
        break;
    case DropKind::Playlist:
        eXPLfile->setText(path);
        XPLadj();
        break;
    case DropKind::Ignored: break;
    }
}

void TfMain::EVOadj() {
    const std::string source = pathText(eEVOfile->text());
    Run->setSource(source);
    Sel.sourceChanged(source);
    eXPLfile->setText(shownPath(Sel.PlaylistField));
    Run->setPlaylist(Sel.PlaylistField);
    refreshCommands();
}

void TfMain::XPLadj() {
    Sel.playlistChanged(pathText(eXPLfile->text()));
    Run->setPlaylist(Sel.PlaylistField);
    refreshCommands();
}

// Confirmed or cancelled, the field takes the dialog's file name: after a cancel, the one last
// chosen in it (or put there for the disc's playlist), empty if there was none.
void TfMain::chooseWith(QFileDialog* dialog, DialogMemory& memory) {
    dialog->setDirectory(shownPath(memory.Folder));
    dialog->selectFile(shownPath(memory.FileName));
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        memory.FileName = pathText(dialog->selectedFiles().first());
}

void TfMain::bbEVOClick() {
    if (JobRunning) return;
    Sel.SourceDialog.Folder = Sel.EVOdir;
    chooseWith(odEVOfile, Sel.SourceDialog);
    eEVOfile->setText(shownPath(Sel.SourceDialog.FileName));
    EVOadj();
}

void TfMain::bbXPLClick() {
    if (JobRunning) return;
    Sel.PlaylistDialog.Folder = Sel.XPLdir;
    chooseWith(odXPL, Sel.PlaylistDialog);
    eXPLfile->setText(shownPath(Sel.PlaylistDialog.FileName));
    XPLadj();
}

} // namespace korvath::app
