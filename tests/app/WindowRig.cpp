/*
 * Runs the real window on a temporary settings store and plays the user's part: it answers modal
 * dialogs from a timer, sends drag and drop events and reads the log back. A SettingsFolder has to
 * exist before startWindow() or storeSettings() opens the store. An answer has to be set up before
 * the call that opens the dialog, because a modal dialog holds its caller in an event loop of its
 * own, where the timer still fires.
 */
#include "WindowRig.h"

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "SystemLocale.h"

namespace korvath::test {

// The path holds for the whole process, but only for QSettings objects made after this call.
SettingsFolder::SettingsFolder() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qtPath(Folder.path()));
}

QString SettingsFolder::file() const {
    return qtPath(Folder.path()) + "/Halvorn Software/Korvath.conf";
}

std::unique_ptr<app::TfMain> startWindow(const QString& startFile) {
    // Static, so that it outlives the windows built with it.
    static const Formatter format = systemFormatter();
    auto window = std::make_unique<app::TfMain>(format);
    if (!startFile.isEmpty()) window->selectOnStart(startFile);
    window->show();
    // The first activation follows the show from the event loop.
    QTest::qWait(1);
    return window;
}

// The flags are shared with the timer's function, so a tick that comes after this object is gone
// still finds them.
NextDialog::NextDialog(std::function<void(QDialog&)> action)
    : Seen(std::make_shared<bool>(false)), Active(std::make_shared<bool>(true)) {
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action, seen = Seen, active = Active] {
        if (!*active) {
            poll->deleteLater();
            return;
        }
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        *seen = true;
        *active = false;
        // Active is already false here: the action may process events itself, and another tick
        // must not act a second time.
        action(*dialog);
    });
    poll->start();
}

// The timer deletes itself at its next tick, once events are processed.
NextDialog::~NextDialog() {
    *Active = false;
}

std::unique_ptr<NextDialog> answerNextBox(BoxAnswer& answer, int button) {
    // The answer is held by reference and must live until the box has been answered. A dialog that
    // is not a message box makes the cast throw.
    return std::make_unique<NextDialog>([&answer, button](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        answer.Text = box.text();
        answer.NoWasDefault = box.defaultButton() == box.button(QMessageBox::No);
        QAbstractButton* pressed = button != 0 ? box.button(static_cast<QMessageBox::StandardButton>(button))
                                               : static_cast<QAbstractButton*>(box.defaultButton());
        // Reached when the box lacks the requested button or has no default; without a press the
        // modal box would stay open.
        if (!pressed) pressed = box.buttons().first();
        pressed->click();
    });
}

void dropFiles(app::TfMain& window, const QStringList& paths, QWidget* on) {
    // As the platform does: the drop goes to the innermost control under it that takes drops.
    QWidget* target = on ? on : &window;
    while (target != &window && !target->acceptDrops()) target = target->parentWidget();
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    // A text field takes a drop on its own part of the drag data: give it the text form too.
    data.setText(urls.isEmpty() ? QString() : urls.first().toString());
    const QPointF at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return;
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) return;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

QStringList logLines(const app::TfMain& window) {
    return window.mMessage->toPlainText().split('\n', Qt::SkipEmptyParts);
}

void duringNextPass(std::function<void()> fn) {
    QTimer::singleShot(0, std::move(fn));
}

QString qtPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

QStringList linesOf(const std::string& text) {
    return QString::fromStdString(text).split('\n', Qt::SkipEmptyParts);
}

void storeSettings(const QVariantMap& values) {
    QSettings settings("Halvorn Software", "Korvath");
    for (auto it = values.begin(); it != values.end(); ++it) settings.setValue(it.key(), it.value());
    // Written out at once, so the file is complete before a window reads it.
    settings.sync();
}

} // namespace korvath::test
