#pragma once
// The progress of a pass on a terminal: percentage, throughput and the remaining time, drawn
// from the engine's progress line ("Reading NAME 12/345 Mbytes, Remaining time: 0:01:02").

#include <chrono>
#include <cstdio>
#include <string>

namespace korvath::cli {

class ProgressBar {
public:
    ProgressBar(std::FILE* out, std::string decimalSeparator);

    void passStarted();
    // An empty line clears the bar.
    void update(const std::string& progressLine);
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
