#include "Main.h"

#include "CaptionFit.h"
#include "LogoPlace.h"
#include "PathText.h"
#include "StatusLine.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

// The pictures live in a static library: the linker keeps them only when asked for by name.
static void loadPictures() {
    Q_INIT_RESOURCE(korvath);
}

namespace korvath::app {

TfMain::TfMain(const Formatter& format, QWidget* parent) : QWidget(parent), Format(format) {
    loadPictures();
    Run = std::make_unique<Jobs>(*this, Pass, Options, Format, static_cast<JobsView*>(this));
    createForm();
    connectCommands();
    refreshCommands(); // as the core's rules have them: "Rebuild" waits for a Read EVO
    routeDrops();
    setMinimumSize(DesignedWidth, DesignedHeight);
    resize(DesignedWidth, DesignedHeight);
    move(0, 0); // the outer window, frame included
}

TfMain::~TfMain() = default;

void TfMain::connectCommands() {
    connect(bbEVO, &QToolButton::clicked, this, &TfMain::bbEVOClick);
    connect(bbXPL, &QToolButton::clicked, this, &TfMain::bbXPLClick);
    connect(bCheck, &QPushButton::clicked, this, &TfMain::bCheckClick);
    connect(bReadXPL, &QPushButton::clicked, this, &TfMain::bReadXPLClick);
    connect(bDemux, &QPushButton::clicked, this, &TfMain::bDemuxClick);
    connect(bRebuild, &QPushButton::clicked, this, &TfMain::bRebuildClick);
    connect(bCancel, &QPushButton::clicked, this, &TfMain::bCancelClick);
    for (const StreamGroupInfo& info : StreamGroups)
        for (int box = 0; box < info.Boxes; ++box)
            connect(streamBox(info.Group, box), &QCheckBox::toggled, this,
                    [this, group = info.Group, box](bool ticked) { cbVideoClick(group, box, ticked); });
}

QCheckBox* TfMain::streamBox(StreamGroup group, int box) const {
    return boxField(*this, group, box);
}

// --- Window events ---

// The first activation comes right after the first show: the settings, then the stream panel.
void TfMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!Activated) QTimer::singleShot(0, this, &TfMain::FormActivate);
}

void TfMain::FormActivate() {
    if (Activated) return;
    Activated = true;
    QString error;
    try {
        RegRead();
        Resetcbs();
    } catch (const std::exception& failure) {
        error = QString::fromStdString(failure.what());
    }
    placeWhenFramed(FramePolls);
    if (!error.isEmpty()) showError(error);
    if (!StartFile.isEmpty()) WMDropFiles({QUrl::fromLocalFile(StartFile)});
}

void TfMain::selectOnStart(const QString& path) {
    StartFile = QFileInfo(path).absoluteFilePath();
}

// Closing during a pass asks what Cancel asks; once the pass is to stop, the settings are saved
// and the window closes: the pass ends at its next block and the program with it.
void TfMain::closeEvent(QCloseEvent* event) {
    if (JobRunning && !stopPass()) {
        event->ignore();
        return;
    }
    try {
        RegWrite();
    } catch (const std::exception& error) {
        // A store that cannot be written must not keep the window open for ever.
        showError(QString::fromStdString(error.what()));
    }
    event->accept();
}

void TfMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout.follow(size());
    FormResize();
}

void TfMain::FormResize() {
    imLogo->move(logoLeft(frameGeometry().width()), imLogo->y());
}

// The text fields, the log, the tree and the pages take drops of their own (text typed in at
// the drop point): on this window every drop, wherever it lands, chooses the source or the
// playlist.
void TfMain::routeDrops() {
    for (QWidget* control : findChildren<QWidget*>())
        if (control->window() == this) control->installEventFilter(this);
}

bool TfMain::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter: dragEnterEvent(static_cast<QDragEnterEvent*>(event)); return true;
    case QEvent::DragMove: dragMoveEvent(static_cast<QDragMoveEvent*>(event)); return true;
    case QEvent::Drop: dropEvent(static_cast<QDropEvent*>(event)); return true;
    default: return QWidget::eventFilter(watched, event);
    }
}

void TfMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!JobRunning && event->mimeData()->hasUrls()) event->acceptProposedAction();
    else event->ignore();
}

void TfMain::dragMoveEvent(QDragMoveEvent* event) {
    if (!JobRunning && event->mimeData()->hasUrls()) event->acceptProposedAction();
    else event->ignore();
}

void TfMain::dropEvent(QDropEvent* event) {
    if (JobRunning || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    WMDropFiles(event->mimeData()->urls());
    event->acceptProposedAction();
}

// --- The jobs ---

void TfMain::bCheckClick() {
    runJob([this] { Run->runDetection(); });
}

void TfMain::bDemuxClick() {
    runJob([this] { Run->runDemux(); });
    showWhereOutputsWent();
}

void TfMain::showWhereOutputsWent() {
    showStatusPage();
    mMessage->moveCursor(QTextCursor::End);
    mMessage->ensureCursorVisible();
}

// The run opens the file the playlist field names.
void TfMain::bReadXPLClick() {
    Run->setPlaylist(pathText(eXPLfile->text()));
    runJob([this] { readPage(std::nullopt); });
}

void TfMain::readPage(std::optional<std::size_t> titleNumber) {
    if (QString::fromStdString(Run->playlist()).endsWith(".IFO", Qt::CaseInsensitive))
        Run->runReadDvd(titleNumber);
    else
        Run->runReadXpl(titleNumber);
}

void TfMain::bRebuildClick() {
    runJob([this] { Run->runRebuild(); });
}

void TfMain::bCancelClick() {
    stopPass();
}

// A read pass stops at once; a pass that writes files only when the user says Yes.
bool TfMain::stopPass() {
    if (Run->passWrites() || MkvRunning) {
        QMessageBox question(QMessageBox::Question, ApplicationTitle, "Are you sure to stop demuxing?",
                             QMessageBox::Yes | QMessageBox::No);
        question.setDefaultButton(QMessageBox::No);
        if (question.exec() != QMessageBox::Yes) return false;
    }
    Run->cancel();
    if (MkvRunning) MkvRunning->cancel();
    return true;
}

// The button that started the job is disabled for its run: holding the focus on the window
// meanwhile keeps Qt from passing it on to the next field (which would select that field's
// text); afterwards the focus goes back where it was.
bool TfMain::runJob(const std::function<void()>& job, bool withRunNotes) {
    if (JobRunning) return false;
    JobRunning = true;
    const QPointer<QWidget> focused = focusWidget();
    setFocus(Qt::OtherFocusReason);
    refreshCommands();
    QString error;
    try {
        job();
    } catch (const std::exception& failure) {
        error = QString::fromStdString(failure.what());
    }
    JobRunning = false;
    refreshCommands();
    // After the run's own lines and set apart from them, what korvath-cli writes on stderr.
    const std::string notePrefix = "korvath: ";
    if (withRunNotes)
        for (const std::string& note : Run->notes()) log(notePrefix + note);
    if (!error.isEmpty()) log(notePrefix + error.toStdString());
    if (focused && focused->isEnabled() && focused->isVisible()) focused->setFocus(Qt::OtherFocusReason);
    if (!error.isEmpty()) showError(error);
    return error.isEmpty();
}

void TfMain::showError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle, text, QMessageBox::Ok, this);
    box.exec();
}

void TfMain::refreshCommands() {
    const bool idle = !JobRunning;
    bCheck->setEnabled(idle && Run->readEvoEnabled());
    // Off from the start of a playlist read to its normal end, and while no playlist is named.
    bReadXPL->setEnabled(idle && Sel.readXplEnabled() && Run->readXplEnabled());
    bDemux->setEnabled(idle && Run->Panel.demuxEnabled());
    bRebuild->setEnabled(idle && Run->rebuildEnabled());
    bbEVO->setEnabled(idle);
    bbXPL->setEnabled(idle);
    // Only the chapters of the title read for the current source.
    const XplTitle* title = Run->chaptersTitle();
    aSaveChapters->setEnabled(idle && title && !title->Chapters.empty());
    aMakeMkv->setEnabled(idle && !Run->source().empty());
}

// --- The stream panel ---

void TfMain::cbVideoClick(StreamGroup group, int box, bool ticked) {
    Run->Panel.setTicked(group, box, ticked);
}

void TfMain::Resetcbs() {
    Run->Panel.resetBoxes();
}

void TfMain::boxChanged(StreamGroup group, int box) {
    const StreamBox& state = Run->Panel.box(group, box);
    QCheckBox* control = streamBox(group, box);
    const QSignalBlocker quiet(control);
    control->setEnabled(state.Enabled);
    control->setChecked(state.Ticked);
    const QString caption = QString::fromStdString(state.Caption);
    QString shown = fittedCaption(*control, caption);
    const bool elided = shown != caption;
    control->setText(shown.replace('&', "&&")); // a caption's "&" is no shortcut
    if (elided) control->setToolTip(caption);
    else control->setToolTip(state.Hint.empty() ? control->parentWidget()->toolTip() : QString::fromStdString(state.Hint));
}

void TfMain::commandsChanged() {
    refreshCommands();
}

void TfMain::showStatusPage() {
    PageControl->setCurrentIndex(0);
}

void TfMain::showXplPage() {
    PageControl->setCurrentIndex(4);
}

// The memo's tag lines and the tree, as the playlist reader left them.
void TfMain::xplChanged() {
    const XplPage& page = Run->xpl();
    QStringList lines;
    for (const std::string& line : page.memoLines()) lines << QString::fromStdString(line);
    mXPL->setPlainText(lines.join('\n'));
    tvXPL->clear();
    for (const TreeBranch& branch : page.Tree) {
        auto* node = new QTreeWidgetItem(tvXPL, QStringList{QString::fromStdString(branch.Caption)});
        for (const std::string& item : branch.Items)
            new QTreeWidgetItem(node, QStringList{QString::fromStdString(item)});
    }
    tvXPL->expandAll();
}

// --- Log and status bar ---

void TfMain::log(const std::string& text) {
    mMessage->appendPlainText(QString::fromStdString(text));
}

void TfMain::slog(const std::string& text, int panel) {
    StatusBar->slog(text, panel);
}

// --- The pass ---

void TfMain::PassHooks::processMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TfMain::PassHooks::repaint() {
    Window.repaint();
}

void TfMain::PassHooks::setCancelEnabled(bool enabled) {
    Window.bCancel->setEnabled(enabled);
}

} // namespace korvath::app
