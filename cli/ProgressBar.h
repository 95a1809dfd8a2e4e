#pragma once
// The progress of a pass on a terminal: percentage, throughput and the remaining time, drawn
// from the values the engine reports every 4 MiB.

#include "PassStatus.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace korvath::cli {

class ProgressBar {
public:
    ProgressBar(std::FILE* out, std::string decimalSeparator);

    void passStarted();
    void update(const PassProgress& progress, const Formatter& format);
    // Removes the bar from the terminal line, so that a log line can take it.
    void clear();

private:
    using Clock = std::chrono::steady_clock;

    std::FILE* Out;
    std::string DecimalSeparator;
    bool Visible = false;
    Clock::time_point Start = Clock::now();
    long StartMiB = 0;
    long LastMiB = -1;
};

} // namespace korvath::cli
