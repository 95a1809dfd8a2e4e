#pragma once
// The application object as the window expects it: its name and version, and no display name,
// since Qt would append one to every window's and dialog's title.

namespace korvath::app {

inline constexpr const char* ProgramVersion = "0.613";

void setUpApplication();

} // namespace korvath::app
