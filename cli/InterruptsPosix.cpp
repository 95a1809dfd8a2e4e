#include "Interrupts.h"

#include <atomic>
#include <csignal>

namespace korvath::cli {

namespace {

std::atomic<int> Received{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void noteSignal(int signal) {
    int none = 0;
    Received.compare_exchange_strong(none, signal);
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

int Interrupts::pending() {
    return Received.load();
}

void InterruptControl::processMessages() {
    if (Interrupts::pending() != 0 && OnInterrupt) OnInterrupt();
}

} // namespace korvath::cli
