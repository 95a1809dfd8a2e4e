#pragma once
// The application object as the window expects it: its name and version (Version.h), and no display name,
// since Qt would append one to every window's and dialog's title.

namespace korvath::app {

void setUpApplication();

} // namespace korvath::app
