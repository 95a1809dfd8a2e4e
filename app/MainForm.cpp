// The form: every control with its place, anchors, caption, hint and initial state.
#include "Main.h"

#include "ApplicationSetup.h"
#include "StatusLine.h"
#include "Version.h"

#include <QCheckBox>
#include <QAction>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace korvath::app {

namespace {

// A hint "Tip|More" shows its first part as the tooltip.
QString tooltipOf(const QString& hint) {
    // A hint without a bar comes back whole, and an empty hint gives an empty tooltip.
    return hint.section('|', 0, 0);
}

// The stream boxes: 140 x 17, boxes 0-7 in a column at left 9, boxes 8-15 in a second one at
// left 165, box n and box n+8 on one row.
constexpr int BoxTops[8] = {9, 31, 53, 75, 98, 120, 142, 165};
// Box 10, for example, goes to the second column at left 165 and, as 10 % 8 is 2, to the top 53 it
// shares with box 2. Boxes from 16 on would land on top of boxes 8 to 15.
QRect streamBoxPlace(int box) {
    return QRect(box < 8 ? 9 : 165, BoxTops[box % 8], 140, 17);
}

// The button gets no geometry here: the caller gives it one through Layout.place, which also
// records its anchors.
QPushButton* button(QWidget* parent, const QString& caption, const QString& hint) {
    auto* made = new QPushButton(caption, parent);
    made->setToolTip(tooltipOf(hint));
    return made;
}

// The place is relative to the parent and is not recorded in Layout, so the field keeps it when
// the window grows. A text longer than maxLength is cut to it.
QLineEdit* edit(QWidget* parent, QRect place, const QString& text, int maxLength = 32767) {
    auto* made = new QLineEdit(text, parent);
    made->setGeometry(place);
    made->setMaxLength(maxLength);
    return made;
}

QCheckBox* option(QWidget* parent, QPoint at, const QString& caption, const QString& hint) {
    auto* made = new QCheckBox(caption, parent);
    made->move(at);
    made->adjustSize();
    made->setChecked(true);
    made->setToolTip(tooltipOf(hint));
    return made;
}

// The parent may be null when a splitter is to adopt the box afterwards, as it does with mXPL.
// Without wrapping, each line of the log or playlist stays one line on screen, and the horizontal
// bar reaches its end.
QPlainTextEdit* textBox(QWidget* parent) {
    auto* made = new QPlainTextEdit(parent);
    made->setLineWrapMode(QPlainTextEdit::NoWrap);
    made->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    made->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return made;
}

// The form was laid out for Tahoma 8 point. Where Tahoma is missing (fontconfig then names a
// wider face in its place), DejaVu Sans Condensed stands in, else the platform's font; at the
// largest size up to 8 points at which the tightest captions fit their designed room.
QFont formFont(QFont font) {
    const QStringList installed = QFontDatabase::families();
    for (const char* family : {"Tahoma", "DejaVu Sans Condensed"}) {
        if (installed.contains(family)) {
            font.setFamily(family);
            break;
        }
    }
    // The widths repeat positions set further down and must change with them: the extension label
    // starts at 13 and its first field at 182, which leaves 166 pixels after 3 to spare; the
    // folder label has 84 - 12 - 3 = 69, and the 60 pixel button keeps 12 for its border, leaving
    // 48.
    struct Room {
        const char* Caption;
        int Width;
    };
    // The label before the extension fields, the one before the output folder, a button.
    constexpr Room Tightest[] = {{"Extensions (video, audio, subtitle)", 182 - 13 - 3}, {"Output folder", 84 - 12 - 3},
                                 {"Read EVO", 60 - 12}};
    // Tries 8, 7.5, 7 and 6.5 points and stops at the first size at which all three captions fit.
    // If none does, the font stays at 6.5, the last size set.
    for (double points = 8; points > 6; points -= 0.5) {
        font.setPointSizeF(points);
        const QFontMetrics metrics(font);
        if (std::all_of(std::begin(Tightest), std::end(Tightest),
                        [&](const Room& room) { return metrics.horizontalAdvance(room.Caption) <= room.Width; }))
            break;
    }
    return font;
}

} // namespace

// Runs once, from the constructor: after Run is made, since the stream pages read their captions
// from Run->Panel, and before connectCommands, refreshCommands and routeDrops, which use the
// controls made here.
void TfMain::createForm() {
    setWindowTitle("Korvath " KORVATH_VERSION);
    setWindowIcon(QIcon(":/korvath/korvath.png"));
    // Set before any child is made, so that the controls placed directly on the window inherit it.
    setFont(formFont(font()));
    // This covers the window itself; routeDrops later catches the drops that land on its child
    // controls.
    setAcceptDrops(true);

    eEVOfile = new QLineEdit(this);
    eEVOfile->setReadOnly(true);
    eEVOfile->setToolTip(tooltipOf("Drop here the source EVO file|You cannot write here directly"));
    // Replaces the line edit's built-in copy and paste menu with the signal that SourceFieldMenu
    // answers.
    eEVOfile->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(eEVOfile, &QLineEdit::customContextMenuRequested, this, &TfMain::SourceFieldMenu);
    // place sets the rectangle now and records it for follow. In a window 100 pixels wider than
    // designed, this field grows from 249 to 349, while the browse button beside it, anchored
    // right only, moves from 263 to 363.
    Layout.place(eEVOfile, {8, 8, 249, 21}, AnchorLeft | AnchorTop | AnchorRight);

    bbEVO = new QToolButton(this);
    bbEVO->setIcon(QIcon(":/korvath/browse-evo.png"));
    bbEVO->setToolTip("Browse an EVO file");
    Layout.place(bbEVO, {263, 6, 25, 25}, AnchorTop | AnchorRight);

    bCheck = button(this, "Read EVO", "Read the source EVO file to detect streams");
    Layout.place(bCheck, {294, 7, 60, 25}, AnchorTop | AnchorRight);

    eXPLfile = new QLineEdit(this);
    // bReadXPLClick and ReadXplTitle take the playlist's path from this field's text, so nothing
    // typed here may become a path.
    eXPLfile->setReadOnly(true);
    eXPLfile->setToolTip("Drop here the VPLST000.XPL");
    Layout.place(eXPLfile, {8, 40, 249, 21}, AnchorLeft | AnchorTop | AnchorRight);

    bbXPL = new QToolButton(this);
    bbXPL->setIcon(QIcon(":/korvath/browse-xpl.png"));
    bbXPL->setToolTip("Browse the HD DVD disc's VPLST000.XPL");
    Layout.place(bbXPL, {263, 38, 25, 25}, AnchorTop | AnchorRight);

    bReadXPL = button(this, "Read XPL", "Read the XPL file to detect stream infos");
    Layout.place(bReadXPL, {294, 38, 60, 25}, AnchorTop | AnchorRight);

    PageControl = new QTabWidget(this);
    // Six captions in 346 pixels: tabs as narrow as the classic form's.
    PageControl->setStyleSheet("QTabBar::tab { padding: 3px 5px; border: 1px solid palette(mid);"
                               " border-bottom: none; border-top-left-radius: 2px; border-top-right-radius: 2px;"
                               " background: palette(button); margin-top: 2px; }"
                               "QTabBar::tab:selected { background: palette(base); margin-top: 0px; }");
    Layout.place(PageControl, {8, 69, 346, 219}, AnchorAll);
    createPages();

    bDemux = button(this, "Demux", "Demux the source EVO to streams");
    // Copied from the button so that the inherited family and size stay and only the weight
    // changes.
    QFont bold = bDemux->font();
    bold.setBold(true);
    bDemux->setFont(bold);
    Layout.place(bDemux, {8, 294, 60, 25}, AnchorLeft | AnchorBottom);

    bRebuild = button(this, "Rebuild", "");
    Layout.place(bRebuild, {74, 294, 60, 25}, AnchorLeft | AnchorBottom);

    // Anchored to the bottom only: FormResize places it across.
    imLogo = new QLabel(this);
    imLogo->setPixmap(QPixmap(":/korvath/logo.jpg"));
    imLogo->setAttribute(Qt::WA_TranslucentBackground);
    imLogo->setToolTip("HD DVD logo :-)");
    // With neither side anchored, follow shifts the logo by half the growth in width; resizeEvent
    // calls FormResize after it, and logoLeft then sets the final left edge. An outer width of 600
    // gives 600 / 2 - 63 = 237.
    Layout.place(imLogo, {153, 292, 125, 31}, AnchorBottom);

    bCancel = button(this, "Cancel", "You can stop the actual process");
    Layout.place(bCancel, {294, 294, 60, 25}, AnchorRight | AnchorBottom);

    StatusBar = new StatusLine(this);
    Layout.place(StatusBar, {0, DesignedHeight - StatusLine::Height, DesignedWidth, StatusLine::Height},
                 AnchorLeft | AnchorRight | AnchorBottom);

    odEVOfile = new QFileDialog(this, "Choose the EVO file to demux");
    // Names on Linux are case-sensitive: the patterns name both cases of the extension.
    odEVOfile->setNameFilters({"EVOB files (HD DVD) (*.evo *.EVO)", "VOB files (DVD) (*.vob *.VOB)"});
    odEVOfile->setDefaultSuffix("EVO");
    odEVOfile->setFileMode(QFileDialog::ExistingFile);
    // A file picked through a symbolic link keeps the path of the link.
    odEVOfile->setOptions(QFileDialog::DontResolveSymlinks | QFileDialog::DontUseNativeDialog);

    odXPL = new QFileDialog(this);
    odXPL->setNameFilters({"XPL (VPLST000.XPL vplst000.xpl)", "DVD IFO (*.IFO *.ifo)"});
    odXPL->setDefaultSuffix("xpl");
    // Unlike the EVO dialog, this one also accepts the name of a file that does not exist.
    odXPL->setFileMode(QFileDialog::AnyFile);
    odXPL->setOptions(QFileDialog::DontUseNativeDialog);

    // The table copies the pointers, so it must stand after createPages, and a control still null
    // here would crash in the loop below. The stream boxes are missing because createStreamPage
    // names them itself.
    const std::pair<QObject*, const char*> names[] = {
        {eEVOfile, "eEVOfile"}, {bbEVO, "bbEVO"}, {bCheck, "bCheck"}, {eXPLfile, "eXPLfile"}, {bbXPL, "bbXPL"},
        {bReadXPL, "bReadXPL"}, {PageControl, "PageControl"}, {tsStatus, "tsStatus"}, {mMessage, "mMessage"},
        {tsVideo, "tsVideo"}, {tsAudio, "tsAudio"}, {tsSubpicture, "tsSubpicture"}, {tsXPL, "tsXPL"},
        {tvXPL, "tvXPL"}, {splXPL, "splXPL"}, {mXPL, "mXPL"}, {tsOption, "tsOption"}, {gbFile, "gbFile"},
        {lVideoExt, "lVideoExt"}, {eVideoExt, "eVideoExt"}, {eAudioExt, "eAudioExt"}, {eSubExt, "eSubExt"},
        {lWorkdir, "lWorkdir"}, {eWorkdir, "eWorkdir"}, {cbContinue, "cbContinue"}, {cbFastCheck, "cbFastCheck"},
        {cbCountFr, "cbCountFr"}, {cbDetails, "cbDetails"}, {bDemux, "bDemux"}, {bRebuild, "bRebuild"},
        {imLogo, "imLogo"}, {bCancel, "bCancel"}, {StatusBar, "StatusBar"}, {odEVOfile, "odEVOfile"},
        {odXPL, "odXPL"}};
    for (const auto& [control, name] : names) control->setObjectName(name);

    // The tabs' style sheet keeps the form's font from reaching the controls on the pages: they
    // are given it by name, except those with a font of their own.
    for (QWidget* control : PageControl->findChildren<QWidget*>())
        if (!control->testAttribute(Qt::WA_SetFont)) control->setFont(font());

    // The constructor calls refreshCommands next, which sets the first three, and Rebuild, by the
    // core's rules. It leaves Cancel alone: PassHooks::setCancelEnabled switches that one for a
    // pass.
    bCheck->setEnabled(false);
    bReadXPL->setEnabled(false);
    bDemux->setEnabled(false);
    bCancel->setEnabled(false);
}

// The order of the addTab calls is relied on elsewhere: showStatusPage selects index 0 and
// showXplPage index 4. Pages are made without a parent, and addTab hands them to PageControl.
void TfMain::createPages() {
    tsStatus = new QWidget;
    mMessage = textBox(tsStatus);
    auto* statusLayout = new QVBoxLayout(tsStatus);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->addWidget(mMessage);
    PageControl->addTab(tsStatus, "Status");

    tsVideo = new QWidget;
    createStreamPage(tsVideo, StreamGroup::Video, "Check the desired video stream");
    PageControl->addTab(tsVideo, "Video");
    tsAudio = new QWidget;
    createStreamPage(tsAudio, StreamGroup::Audio, "Check the desired audio streams");
    PageControl->addTab(tsAudio, "Audio");
    tsSubpicture = new QWidget;
    createStreamPage(tsSubpicture, StreamGroup::Subpicture, "Check the desired subpicture streams");
    auto* preview = new QAction("Preview...", tsSubpicture);
    tsSubpicture->addAction(preview);
    // With this policy Qt builds the menu from the page's own actions, so Preview needs no menu
    // handler.
    tsSubpicture->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(preview, &QAction::triggered, this, &TfMain::PreviewSubtitlesClick);
    PageControl->addTab(tsSubpicture, "Subpicture");

    tsXPL = new QWidget;
    createPlaylistPage();
    PageControl->addTab(tsXPL, "XPL");
    tsOption = new QWidget;
    createOptionsPage();
    PageControl->addTab(tsOption, "Options");
    // Only the stream pages have a tooltip of their own, so the other tabs get an empty one.
    for (int page = 0; page < PageControl->count(); ++page)
        PageControl->setTabToolTip(page, PageControl->widget(page)->toolTip());
    PageControl->setCurrentIndex(0);
}

// A box without a hint of its own shows its page's.
void TfMain::createStreamPage(QWidget* page, StreamGroup group, const QString& hint) {
    // boxChanged falls back to the parent's tooltip when a box has no hint, so the page must carry
    // the hint and be the direct parent of its boxes.
    page->setToolTip(hint);
    for (int box = 0; box < groupInfo(group).Boxes; ++box) {
        auto* made = new QCheckBox(QString::fromStdString(Run->Panel.box(group, box).Caption), page);
        made->setGeometry(streamBoxPlace(box));
        made->setEnabled(false);
        made->setToolTip(hint);
        made->setObjectName(QString::fromStdString(StreamPanel::boxName(group, box)));
        // Stores the box in cbVideo, cbAudio or cbSub through the returned reference.
        // connectCommands and boxChanged find it there through streamBox; an index beyond the
        // array throws.
        boxField(*this, group, box) = made;
    }
}

void TfMain::createPlaylistPage() {
    splXPL = new QSplitter(Qt::Horizontal, tsXPL);
    tvXPL = new QTreeWidget;
    tvXPL->setHeaderHidden(true);
    tvXPL->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvXPL->setIndentation(19);
    tvXPL->setToolTip("Infos from your XPL file");
    aSaveChapters = new QAction("Save chapters...", tvXPL);
    aSaveChapters->setEnabled(false);
    tvXPL->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvXPL, &QTreeWidget::customContextMenuRequested, this, &TfMain::XplTreeMenu);
    connect(aSaveChapters, &QAction::triggered, this, &TfMain::SaveChaptersClick);
    // Owned by the window and not by the tree, because the source field's menu offers it too.
    aMakeMkv = new QAction("Make MKV...", this);
    aMakeMkv->setEnabled(false);
    connect(aMakeMkv, &QAction::triggered, this, &TfMain::MakeMkvClick);
    // These bare branches stand until xplChanged clears the tree and fills it from the playlist.
    for (const TreeBranch& branch : designTree())
        tvXPL->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromStdString(branch.Caption)}));

    mXPL = textBox(nullptr);
    QFont courier("Courier New");
    courier.setStyleHint(QFont::Monospace);
    courier.setPixelSize(11);
    // A font set explicitly marks the control, so the loop at the end of createForm does not
    // overwrite it with the form's font.
    mXPL->setFont(courier);
    mXPL->setToolTip("This is your XPL file (part of it)");

    // The order gives the tree index 0 and the text index 1, which the stretch factors and the
    // splitterMoved handler below count on.
    splXPL->addWidget(tvXPL);
    splXPL->addWidget(mXPL);
    // Neither side goes below 50; the tree keeps its width when the window grows.
    splXPL->setChildrenCollapsible(false);
    tvXPL->setMinimumWidth(50);
    mXPL->setMinimumWidth(50);
    splXPL->setStretchFactor(0, 0);
    splXPL->setStretchFactor(1, 1);
    setTreeWidth(DesignedTreeWidth);
    // Only a moved handle emits this signal, so a resized window leaves TreeWidth as it was.
    connect(splXPL, &QSplitter::splitterMoved, this, [this] { TreeWidth = splXPL->sizes().value(0); });

    auto* layout = new QHBoxLayout(tsXPL);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splXPL);
}

void TfMain::createOptionsPage() {
    gbFile = new QGroupBox(tsOption);
    // Positions inside the group are relative to it. Both rows end at 308, as 270 + 38 and 84 +
    // 224 do, 12 short of the group's width.
    gbFile->setGeometry(3, 0, 320, 78);
    lVideoExt = new QLabel("Extensions (video, audio, subtitle)", gbFile);
    lVideoExt->move(13, 19);
    lVideoExt->adjustSize();
    eVideoExt = edit(gbFile, {182, 16, 38, 21}, "mpv", 5);
    eAudioExt = edit(gbFile, {226, 16, 38, 21}, "mpa", 5);
    eSubExt = edit(gbFile, {270, 16, 38, 21}, "sup", 5);
    lWorkdir = new QLabel("Output folder", gbFile);
    lWorkdir->move(12, 48);
    lWorkdir->adjustSize();
    eWorkdir = edit(gbFile, {84, 45, 224, 21}, "");

    cbContinue = option(tsOption, {3, 84}, "Continue with second  EVO",
                        "Demux continues with e.g. FEATURE_2.EVO if it exists");
    cbFastCheck = option(tsOption, {3, 107}, "Fast EVO checking", "Read EVO checks only the first ~300 MB of the file");
    cbCountFr = option(tsOption, {3, 130}, "Count frames", "");
    cbDetails = option(tsOption, {3, 153}, "Detailed info", "Detailed information about streams");

    // Options was built from OptionRefs in the class, before these controls existed, so they are
    // filled in only now. The order must match the members of OptionControls: two swapped fields
    // of the same type would still compile.
    OptionRefs = {eVideoExt, eAudioExt, eSubExt, eWorkdir, cbContinue, cbFastCheck, cbCountFr, cbDetails};
}

} // namespace korvath::app
