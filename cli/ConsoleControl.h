#pragma once
// Windows only: the console control handler that korvath-cli installs, callable on its own so a
// test can deliver an event where the console cannot.

namespace korvath::cli {

// Takes a console control event (CTRL_C_EVENT, ...); true when it was noted as an interrupt.
bool consoleControl(unsigned long event);

} // namespace korvath::cli
