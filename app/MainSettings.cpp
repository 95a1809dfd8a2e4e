// The settings the window keeps between runs: read at the first activation, written at close.
#include "Main.h"

#include "PathText.h"
#include "SettingsStore.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QLineEdit>
#include <QSplitter>

namespace korvath::app {

// Each value present is taken in this order, the bounds before the state, so a window stored
// maximised returns to its stored bounds. The placement is kept for placeWindow(), which applies
// it once the frame is known. A value of the wrong type stops the reading there; the values
// before it stay in force.
void TfMain::RegRead() {
    const SettingsStore store;
    if (!store.readable()) return;
    Placement.Width = store.integer("Width");
    Placement.Height = store.integer("Height");
    Placement.Top = store.integer("Top");
    Placement.Left = store.integer("Left");
    if (const auto state = store.integer("WindowState")) {
        Placement.State = *state == 2 ? StoredState::Maximised : *state == 1 ? StoredState::Minimised : StoredState::Normal;
    }
    if (const auto tree = store.integer("TreeWidth")) setTreeWidth(*tree);
    if (const auto text = store.text("AudioExt")) eAudioExt->setText(*text);
    if (const auto text = store.text("VideoExt")) eVideoExt->setText(*text);
    if (const auto text = store.text("SubExt")) eSubExt->setText(*text);
    if (const auto text = store.text("Workdir")) eWorkdir->setText(*text);
    if (const auto text = store.text("EVOdir")) Sel.EVOdir = pathText(*text);
    if (const auto text = store.text("XPLdir")) Sel.XPLdir = pathText(*text);
    if (const auto ticked = store.boolean("Continue")) cbContinue->setChecked(*ticked);
    if (const auto ticked = store.boolean("FastCheck")) cbFastCheck->setChecked(*ticked);
    if (const auto ticked = store.boolean("CountFrames")) cbCountFr->setChecked(*ticked);
    if (const auto ticked = store.boolean("Details")) cbDetails->setChecked(*ticked);
}

// A maximised window leaves the bounds of an earlier save in place. A value that cannot be
// written stops the saving there.
void TfMain::RegWrite() {
    SettingsStore store;
    const StoredState state = isMaximized() ? StoredState::Maximised
                              : isMinimized() ? StoredState::Minimised
                                              : StoredState::Normal;
    store.setInteger("WindowState", static_cast<int>(state));
    if (!isMaximized()) {
        const QRect bounds = frameGeometry();
        store.setInteger("Top", bounds.top());
        store.setInteger("Left", bounds.left());
        store.setInteger("Width", bounds.width());
        store.setInteger("Height", bounds.height());
    }
    store.setInteger("TreeWidth", TreeWidth);
    store.setText("AudioExt", eAudioExt->text());
    store.setText("VideoExt", eVideoExt->text());
    store.setText("SubExt", eSubExt->text());
    store.setText("Workdir", eWorkdir->text());
    store.setText("EVOdir", shownPath(Sel.EVOdir));
    store.setText("XPLdir", shownPath(Sel.XPLdir));
    store.setBoolean("Continue", cbContinue->isChecked());
    store.setBoolean("FastCheck", cbFastCheck->isChecked());
    store.setBoolean("CountFrames", cbCountFr->isChecked());
    store.setBoolean("Details", cbDetails->isChecked());
}

// The stored outer bounds less the frame the window manager has put around the window, kept
// on a screen; then the stored state.
void TfMain::placeWindow() {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->geometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect framed = frameGeometry();
    const QMargins frame(geometry().left() - framed.left(), geometry().top() - framed.top(),
                         framed.right() - geometry().right(), framed.bottom() - geometry().bottom());
    const QRect outer = keptOnScreen(Placement.outerBounds(framed), screens,
                                     primary ? primary->availableGeometry() : QRect());
    resize(outer.size().shrunkBy(frame));
    move(outer.topLeft());
    if (Placement.State == StoredState::Maximised) setWindowState(Qt::WindowMaximized);
    else if (Placement.State == StoredState::Minimised) setWindowState(Qt::WindowMinimized);
}

// Until the window manager has framed the window its frame reads as none. Platforms without
// window frames, and a desktop without a window manager, are placed without waiting longer.
void TfMain::placeWhenFramed(int triesLeft) {
    const QString platform = QGuiApplication::platformName();
    const bool frameless = platform == "offscreen" || platform == "minimal";
    if (!frameless && triesLeft > 0 && frameGeometry() == geometry()) {
        QTimer::singleShot(FramePollMs, this, [this, triesLeft] { placeWhenFramed(triesLeft - 1); });
        return;
    }
    placeWindow();
}

// The tree keeps this width when the window grows; only the splitter changes it.
void TfMain::setTreeWidth(int width) {
    TreeWidth = width;
    splXPL->setSizes({width, std::max(1, splXPL->width() - width)});
}

} // namespace korvath::app
