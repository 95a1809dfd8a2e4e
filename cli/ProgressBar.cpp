/*
 * Redraws one terminal line from the position, size and remaining time of a pass. passStarted sets
 * the clock and the base for the rate, update draws, and clear wipes the line if a bar is showing.
 */
#include "ProgressBar.h"

namespace korvath::cli {

namespace {

constexpr int BarWidth = 30;
constexpr std::uint64_t MiB = 1048576;

} // namespace

ProgressBar::ProgressBar(std::FILE* out, std::string decimalSeparator)
    : Out(out), DecimalSeparator(std::move(decimalSeparator)) {}

void ProgressBar::passStarted() {
    Start = Clock::now();
    StartMiB = 0;
    // Below any position, so the first update is not taken for a step back.
    LastMiB = -1;
}

void ProgressBar::update(const PassProgress& progress, const Formatter& format) {
    const auto doneMiB = static_cast<long>(progress.Position / MiB);
    const auto totalMiB = static_cast<long>(progress.Size / MiB);
    // A position that falls back restarts the clock and the base, or the rate would mix two files.
    if (doneMiB < LastMiB) { // the second file of a split feature
        Start = Clock::now();
        StartMiB = doneMiB;
    }
    LastMiB = doneMiB;

    // A size under 1 MiB counts as 0 here and shows 100 percent, which also avoids a division by
    // zero.
    const long percent = totalMiB > 0 ? doneMiB * 100 / totalMiB : 100;
    const int filled = static_cast<int>(BarWidth * (percent > 100 ? 100 : percent) / 100);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(BarWidth - filled), '-');

    const double seconds = std::chrono::duration<double>(Clock::now() - Start).count();
    std::string rate = "--";
    if (seconds > 0 && doneMiB > StartMiB) {
        char text[32];
        // Converts MiB to MB: 100 MiB in 2 seconds is 100 * 1.048576 / 2, shown as 52.4.
        std::snprintf(text, sizeof text, "%.1f", (doneMiB - StartMiB) * 1.048576 / seconds);
        rate = text;
        if (const auto point = rate.find('.'); point != std::string::npos) rate.replace(point, 1, DecimalSeparator);
    }
    // The carriage return goes back to the line's start, and the escape sequence erases what a
    // longer earlier text left behind.
    std::fprintf(Out, "\r%3ld%% [%s] %s MB/s, remaining %s\033[K", percent, bar.c_str(), rate.c_str(),
                 format.duration(progress.Remaining).c_str());
    std::fflush(Out);
    Visible = true;
}

void ProgressBar::clear() {
    if (!Visible) return;
    std::fputs("\r\033[K", Out);
    std::fflush(Out);
    Visible = false;
}

} // namespace korvath::cli
