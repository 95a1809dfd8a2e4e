/*
 * Reads the four text fields through one helper and the four check boxes directly. No getter tests
 * its pointer, and the pointers start as null, so the controls must be set before the first call.
 */
#include "WindowOptions.h"

#include "PathText.h"

#include <QCheckBox>
#include <QLineEdit>

namespace korvath::app {

namespace {

// Texts that end up in file names are in the file system's own encoding.
std::string fileText(const QLineEdit* edit) {
    // The text goes on as typed, neither trimmed nor checked here.
    return pathText(edit->text());
}

} // namespace

std::string WindowOptions::videoExt() const { return fileText(Controls.VideoExt); }
std::string WindowOptions::audioExt() const { return fileText(Controls.AudioExt); }
std::string WindowOptions::subExt() const { return fileText(Controls.SubExt); }
std::string WindowOptions::outputFolder() const { return fileText(Controls.Workdir); }
bool WindowOptions::continueSecondEvo() const { return Controls.Continue->isChecked(); }
bool WindowOptions::fastCheck() const { return Controls.FastCheck->isChecked(); }
bool WindowOptions::countFrames() const { return Controls.CountFrames->isChecked(); }
bool WindowOptions::details() const { return Controls.Details->isChecked(); }

} // namespace korvath::app
