// "Make MKV...": the Matroska job on the current source, from the playlist tree's context menu
// (for the title read for the source) or the source field's. The job's log lines are the ones
// korvath-cli mkv prints, and what that says on stderr follows them after "korvath: ".
#include "Main.h"

#include "PathText.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>

#include <stdexcept>

namespace korvath::app {

void TfMain::SourceFieldMenu(const QPoint& at) {
    std::unique_ptr<QMenu> menu(eEVOfile->createStandardContextMenu());
    menu->addSeparator();
    menu->addAction(aMakeMkv);
    menu->exec(eEVOfile->mapToGlobal(at));
}

void TfMain::MakeMkvClick() {
    if (JobRunning || Run->source().empty()) return;
    const XplTitle* title = Run->chaptersTitle();
    // Where Demux would write: the output folder, else beside the source.
    const QString folder = eWorkdir->text().isEmpty() ? QString::fromStdString(Run->names().EVOdir) : eWorkdir->text();
    QFileDialog dialog(this, "Make MKV", folder, "Matroska files (*.mkv);;All files (*)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix("mkv");
    dialog.selectFile(QString::fromStdString((title && !title->Name.empty() ? title->Name : Run->names().EVObase) + ".mkv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;

    mkv::MkvRequest request;
    request.Input = Run->source();
    if (title) request.Title = title->Number;
    request.Output = pathText(dialog.selectedFiles().first());
    runJob([this, request] {
        mkv::MkvJob job(*this, Pass, Format);
        MkvRunning = &job;
        struct Forget {
            TfMain& Window;
            ~Forget() { Window.MkvRunning = nullptr; }
        } forget{*this};
        mkv::MkvResult result;
        try {
            result = job.run(request);
        } catch (...) {
            for (const std::string& note : job.notes()) log("korvath: " + note);
            throw;
        }
        for (const std::string& note : job.notes()) log("korvath: " + note);
        const std::vector<std::string> notes = mkv::resultNotes(result);
        // A failed check is an error like any other: the last note says where the file stays.
        if (!result.Cancelled && !result.Checked) {
            for (std::size_t i = 0; i + 1 < notes.size(); ++i) log("korvath: " + notes[i]);
            throw std::runtime_error(notes.back());
        }
        for (const std::string& note : notes) log("korvath: " + note);
    }, false);
    showWhereOutputsWent();
}

} // namespace korvath::app
