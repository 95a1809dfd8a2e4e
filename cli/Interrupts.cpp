/*
 * Keeps the first signal in an atomic that the handler sets and the pumping points poll, so the
 * cancelling runs in the pass and not inside the handler.
 */
#include "Interrupts.h"

#include "InterruptNote.h"

#include <atomic>

namespace korvath::cli {

namespace {

std::atomic<int> Received{0};
static_assert(std::atomic<int>::is_always_lock_free, "the interrupt handler needs a lock-free flag");

} // namespace

void noteInterrupt(int signal) {
    int none = 0;
    Received.compare_exchange_strong(none, signal);
}

int Interrupts::pending() {
    return Received.load();
}

void InterruptControl::processMessages() {
    // The note is not reset, so OnInterrupt runs again at every later pumping point and has to
    // bear repeated calls.
    if (Interrupts::pending() != 0 && OnInterrupt) OnInterrupt();
}

} // namespace korvath::cli
