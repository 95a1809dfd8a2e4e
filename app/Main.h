#pragma once
// The main window, TfMain: every control of the form, the commands behind its buttons, the
// message log and the status bar. It is a thin adapter over the core: the runs are the core's
// (Jobs), the stream boxes and command buttons mirror its panel, and the log gets the very
// lines korvath-cli prints for the same run.
//
// Passes run on the window's thread. While one runs, the commands that would start another job
// or change the source (the other job buttons, both browse buttons, drops) are held off; they
// come back as they were when the pass ends.

#include "Anchors.h"
#include "Jobs.h"
#include "MkvJob.h"
#include "Selection.h"
#include "WindowOptions.h"
#include "WindowPlacement.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace korvath::app {

class StatusLine;

// The title of the program's own message boxes.
inline constexpr const char* ApplicationTitle = "HD DVD Korvath";

class TfMain final : public QWidget, public MessageLog, private JobsView {
public:
    static constexpr int DesignedWidth = 362;
    static constexpr int DesignedHeight = 346;
    static constexpr int DesignedTreeWidth = 96;

    explicit TfMain(const Formatter& format, QWidget* parent = nullptr);
    ~TfMain() override;

    // The form's controls, under their form names (created by the window, owned by Qt).
    QLineEdit* eEVOfile = nullptr;
    QToolButton* bbEVO = nullptr;
    QPushButton* bCheck = nullptr;
    QLineEdit* eXPLfile = nullptr;
    QToolButton* bbXPL = nullptr;
    QPushButton* bReadXPL = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* tsStatus = nullptr;
    QWidget* tsVideo = nullptr;
    QWidget* tsAudio = nullptr;
    QWidget* tsSubpicture = nullptr;
    QWidget* tsXPL = nullptr;
    QWidget* tsOption = nullptr;
    QPlainTextEdit* mMessage = nullptr;
    std::array<QCheckBox*, StreamPanel::VideoBoxes> cbVideo{};
    std::array<QCheckBox*, StreamPanel::AudioBoxes> cbAudio{};
    std::array<QCheckBox*, StreamPanel::SubBoxes> cbSub{};
    QTreeWidget* tvXPL = nullptr;
    QSplitter* splXPL = nullptr;
    QPlainTextEdit* mXPL = nullptr;
    QGroupBox* gbFile = nullptr;
    QLabel* lVideoExt = nullptr;
    QLineEdit* eVideoExt = nullptr;
    QLineEdit* eAudioExt = nullptr;
    QLineEdit* eSubExt = nullptr;
    QLabel* lWorkdir = nullptr;
    QLineEdit* eWorkdir = nullptr;
    QCheckBox* cbContinue = nullptr;
    QCheckBox* cbFastCheck = nullptr;
    QCheckBox* cbCountFr = nullptr;
    QCheckBox* cbDetails = nullptr;
    QPushButton* bDemux = nullptr;
    QPushButton* bRebuild = nullptr;
    QLabel* imLogo = nullptr;
    QPushButton* bCancel = nullptr;
    StatusLine* StatusBar = nullptr;
    QFileDialog* odEVOfile = nullptr;
    QFileDialog* odXPL = nullptr;
    QAction* aSaveChapters = nullptr; // the tree's context menu
    QAction* aMakeMkv = nullptr;      // the tree's and the source field's context menus

    QCheckBox* streamBox(StreamGroup group, int box) const;

private:
    // The form's field that holds a box (cbVideo0 ... cbSub15), const or not.
    template <typename Window>
    static auto& boxField(Window& window, StreamGroup group, int box) {
        const auto at = static_cast<std::size_t>(box);
        switch (group) {
        case StreamGroup::Audio: return window.cbAudio.at(at);
        case StreamGroup::Subpicture: return window.cbSub.at(at);
        case StreamGroup::Video: break;
        }
        return window.cbVideo.at(at);
    }

public:

    // The message log and the status bar.
    void log(const std::string& text) override;
    void slog(const std::string& text, int panel) override;

    // Files dropped on the window: the first one counts, by its extension.
    void WMDropFiles(const QList<QUrl>& files);
    // A file named on the command line, taken as if dropped once the window is first activated
    // (a relative path from the current folder).
    void selectOnStart(const QString& path);

    const Selection& selection() const { return Sel; }
    const Jobs& jobs() const { return *Run; }
    bool passRunning() const { return JobRunning; }
    // The width the playlist tree is given and keeps until the splitter moves it.
    int treeWidth() const { return TreeWidth; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a pass does at its fixed points: the window's pending events every 4 MiB, a repaint
    // every 64 MiB, "Cancel" for the length of the pass.
    struct PassHooks final : PassControl {
        explicit PassHooks(TfMain& window) : Window(window) {}
        void processMessages() override;
        void repaint() override;
        void setCancelEnabled(bool enabled) override;
        TfMain& Window;
    };

    // The form (MainForm.cpp).
    void createForm();
    void createPages();
    void createStreamPage(QWidget* page, StreamGroup group, const QString& hint);
    void createPlaylistPage();
    void createOptionsPage();
    void connectCommands();
    void routeDrops();

    // The commands.
    void FormActivate();
    void FormResize();
    void EVOadj();
    void XPLadj();
    void bbEVOClick();
    void bbXPLClick();
    void bCheckClick();
    void bReadXPLClick();
    void bDemuxClick();
    void bRebuildClick();
    void bCancelClick();
    bool stopPass();
    void cbVideoClick(StreamGroup group, int box, bool ticked);
    void SaveChaptersClick();
    // "Make MKV...": asks for the output file, then runs the Matroska job (MainMkv.cpp) on the
    // source, for the title read for it when there is one.
    void MakeMkvClick();
    void SourceFieldMenu(const QPoint& at);
    void PreviewSubtitlesClick(); // SubtitlePreviewDialog.cpp
    // The tree's context menu: "Save chapters..." and an entry per title of the playlist.
    void XplTreeMenu(const QPoint& at);
    void ReadXplTitle(std::size_t number);
    // Read XPL of the playlist field's file: a playlist, or a DVD's IFO file read in its place.
    void readPage(std::optional<std::size_t> titleNumber);
    void Resetcbs();

    // Settings (MainSettings.cpp).
    void RegRead();
    void RegWrite();
    void setTreeWidth(int width);
    void placeWindow();
    void placeWhenFramed(int triesLeft);
    static constexpr int FramePollMs = 20;
    static constexpr int FramePolls = 50; // a second at most

    // Runs a job with the other commands held off; its error ends it in a message box. The notes
    // of the window's runs follow it unless the job is not one of them (the Matroska job says its own).
    // Returns whether the job ended without an error.
    bool runJob(const std::function<void()>& job, bool withRunNotes = true);
    // After a Demux or Make MKV: the Status page in front, its log at its end, where the lines
    // that name the outputs ("Creating ...", the Matroska job's last note) stand.
    void showWhereOutputsWent();
    void showError(const QString& text);
    void refreshCommands();
    void chooseWith(QFileDialog* dialog, DialogMemory& memory);

    // From the core's panel.
    void boxChanged(StreamGroup group, int box) override;
    void commandsChanged() override;
    void showStatusPage() override;
    void showXplPage() override;
    void xplChanged() override;

    Anchors Layout{QSize(DesignedWidth, DesignedHeight)};
    Selection Sel;
    Formatter Format;
    PassHooks Pass{*this};
    OptionControls OptionRefs;
    WindowOptions Options{OptionRefs};
    std::unique_ptr<Jobs> Run;
    mkv::MkvJob* MkvRunning = nullptr; // the Matroska job while it runs, for Cancel
    WindowPlacement Placement;
    int TreeWidth = DesignedTreeWidth;
    bool JobRunning = false;
    bool Activated = false;
    QString StartFile;
};

} // namespace korvath::app
