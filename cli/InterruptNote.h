#pragma once
// What the system's interrupt handler (a signal handler, or a console control handler on
// Windows) does: note the first interrupt, lock-free, and nothing else.

namespace korvath::cli {

// Notes signal unless one was noted before; Interrupts::pending() then returns it.
void noteInterrupt(int signal);

} // namespace korvath::cli
