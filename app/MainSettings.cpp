// The settings the window keeps between runs: read at the first activation, written at close.
#include "Main.h"

#include "PathText.h"
#include "SettingsStore.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSplitter>

namespace korvath::app {

namespace {

enum StoredState { Normal = 0, Minimised = 1, Maximised = 2 };

} // namespace

// Each value present is applied at once, in this order: the bounds before the state, so a
// window stored maximised returns to its stored bounds. A value of the wrong type stops the
// reading there; the values before it stay applied.
void TfMain::RegRead() {
    const SettingsStore store;
    if (!store.readable()) return;
    // The stored bounds are the outer ones, frame included.
    const QSize frame = frameGeometry().size() - size();
    if (const auto width = store.integer("Width")) resize(*width - frame.width(), height());
    if (const auto height = store.integer("Height")) resize(width(), *height - frame.height());
    if (const auto top = store.integer("Top")) move(x(), *top);
    if (const auto left = store.integer("Left")) move(*left, y());
    if (const auto state = store.integer("WindowState")) {
        setWindowState(*state == Maximised   ? Qt::WindowMaximized
                       : *state == Minimised ? Qt::WindowMinimized
                                             : Qt::WindowNoState);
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
    store.setInteger("WindowState", isMaximized() ? Maximised : isMinimized() ? Minimised : Normal);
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

// The tree keeps this width when the window grows; only the splitter changes it.
void TfMain::setTreeWidth(int width) {
    TreeWidth = width;
    splXPL->setSizes({width, std::max(1, splXPL->width() - width)});
}

} // namespace korvath::app
