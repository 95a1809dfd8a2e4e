#include "Interrupts.h"

#include "InterruptNote.h"

#include <csignal>

namespace korvath::cli {

namespace {

extern "C" void noteSignal(int signal) {
    noteInterrupt(signal);
}

} // namespace

void Interrupts::install() {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed stdout (korvath-cli ... | head) must not kill a run before its outputs are
    // flushed and closed; the log's writes then fail quietly.
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit (ulimit -f) is then a write error that names the output, not a kill.
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace korvath::cli
