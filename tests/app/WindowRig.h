#pragma once
// The window in tests: a settings store of its own in a temporary folder, the window shown and
// activated, and answers for the modal boxes and dialogs it opens.

#include "Main.h"
#include "TempFolder.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QDialog;

namespace korvath::test {

// Points the settings store at a fresh folder for the life of the object.
class SettingsFolder {
public:
    SettingsFolder();
    // The settings file the window reads and writes.
    QString file() const;
    const TempFolder& folder() const { return Folder; }

private:
    TempFolder Folder{"korvath-settings"};
};

// A new window, shown and through its first activation; with a file as on the command line.
std::unique_ptr<app::TfMain> startWindow(const QString& startFile = {});

// Acts on the next modal dialog once it shows (polled while events are processed): the action
// gets the dialog. Seen() tells whether one came.
class NextDialog {
public:
    explicit NextDialog(std::function<void(QDialog&)> action);
    ~NextDialog();
    bool seen() const { return *Seen; }

private:
    std::shared_ptr<bool> Seen;
    std::shared_ptr<bool> Active;
};

// The next message box: its text is kept, the button pressed. Default: the box's own default.
struct BoxAnswer {
    QString Text;
    bool NoWasDefault = false;
};
std::unique_ptr<NextDialog> answerNextBox(BoxAnswer& answer, int button = 0);

// Files dropped on the window, as the desktop shell drops them: on its middle, or on the middle
// of one of its controls.
void dropFiles(app::TfMain& window, const QStringList& paths, QWidget* on = nullptr);

// The message log's lines.
QStringList logLines(const app::TfMain& window);

// Runs fn from the event loop of the next pass (at its first 4 MiB).
void duringNextPass(std::function<void()> fn);

// A path as the window's fields take it.
QString qtPath(const std::filesystem::path& path);

// A text's lines, empty ones left out: korvath-cli's output, to set beside the log's.
QStringList linesOf(const std::string& text);

// Values written directly into the settings store, as another program (or an earlier version)
// left them.
void storeSettings(const QVariantMap& values);

} // namespace korvath::test

// main() of a window test: the offscreen platform unless another is asked for, and a program
// that goes on when a window under test is closed.
#define KORVATH_WINDOW_TEST_MAIN(TestClass)                                                             \
    int main(int argc, char** argv) {                                                                  \
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");    \
        QApplication application(argc, argv);                                                          \
        QApplication::setQuitOnLastWindowClosed(false);                                                \
        TestClass test;                                                                                \
        return QTest::qExec(&test, argc, argv);                                                        \
    }
