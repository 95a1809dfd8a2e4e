#pragma once
// SIGINT and SIGTERM as the Cancel command: the handler only notes the signal; the pass reads
// the note at its message-pumping points and stops at its next block.

#include "EngineHost.h"

#include <functional>

namespace korvath::cli {

class Interrupts {
public:
    static void install();
    // The first signal received, or 0.
    static int pending();
};

// The pass's pumping points: where a noted signal becomes the Cancel command.
class InterruptControl final : public PassControl {
public:
    std::function<void()> OnInterrupt;
    void processMessages() override;
};

} // namespace korvath::cli
