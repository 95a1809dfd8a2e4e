#include "Interrupts.h"

#include "ConsoleControl.h"
#include "InterruptNote.h"

#include <csignal>
#include <windows.h>

namespace korvath::cli {

namespace {

BOOL WINAPI onConsoleControl(DWORD event) {
    return consoleControl(event) ? TRUE : FALSE;
}

} // namespace

// Ctrl-C and Ctrl-Break are the Cancel command, as SIGINT is elsewhere: the run ends after its
// "Done." with status 130. Closing the console or logging off is left to the system.
bool consoleControl(unsigned long event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return false;
    noteInterrupt(SIGINT);
    return true;
}

void Interrupts::install() {
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

} // namespace korvath::cli
