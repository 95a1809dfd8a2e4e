#include "WindowSuite.h"

namespace korvath::test {

void WindowSuite::init() {
    Settings = std::make_unique<SettingsFolder>();
    if (Starts.Folder) Disc = std::make_unique<TempFolder>(Starts.Folder);
    prepare();
    if (Starts.Window) Window = startWindow();
}

void WindowSuite::cleanup() {
    // The window may write its settings as it goes: before their folder does.
    Window.reset();
    Disc.reset();
    Settings.reset();
}

} // namespace korvath::test
