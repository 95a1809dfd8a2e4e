/*
 * Counts the bytes taken in one process-wide atomic; each giveBack must match an earlier
 * successful take, or the count goes wrong.
 */
#include "SubpictureMemory.h"

#include <atomic>

namespace korvath {

namespace {

std::atomic<std::size_t> Taken{0};

} // namespace

bool SubpictureMemory::take(std::size_t bytes) {
    std::size_t now = Taken.load();
    do {
        // A failed exchange reloads now, so the limit is checked again against the fresh count.
        if (bytes > Limit - now) return false;
    } while (!Taken.compare_exchange_weak(now, now + bytes));
    return true;
}

void SubpictureMemory::giveBack(std::size_t bytes) { Taken -= bytes; }

std::size_t SubpictureMemory::taken() { return Taken.load(); }

} // namespace korvath
