#include "ProgressBar.h"

#include <cstdlib>

namespace korvath::cli {

namespace {

constexpr int BarWidth = 30;
constexpr const char* Marker = " Mbytes, Remaining time: ";

struct Progress {
    long DoneMiB = 0;
    long TotalMiB = 0;
    std::string Remaining;
};

bool parseProgress(const std::string& line, Progress& progress) {
    const std::size_t marker = line.rfind(Marker);
    if (marker == std::string::npos || marker == 0) return false;
    const std::size_t blank = line.rfind(' ', marker - 1);
    const std::string counts = line.substr(blank == std::string::npos ? 0 : blank + 1,
                                           marker - (blank == std::string::npos ? 0 : blank + 1));
    const std::size_t slash = counts.find('/');
    if (slash == std::string::npos) return false;
    progress.DoneMiB = std::strtol(counts.c_str(), nullptr, 10);
    progress.TotalMiB = std::strtol(counts.c_str() + slash + 1, nullptr, 10);
    progress.Remaining = line.substr(marker + std::string(Marker).size());
    return true;
}

} // namespace

ProgressBar::ProgressBar(std::FILE* out, std::string decimalSeparator)
    : Out(out), DecimalSeparator(std::move(decimalSeparator)) {}

void ProgressBar::passStarted() {
    Start = Clock::now();
    StartMiB = 0;
    LastMiB = -1;
}

void ProgressBar::update(const std::string& progressLine) {
    Progress progress;
    if (progressLine.empty() || !parseProgress(progressLine, progress)) {
        clear();
        return;
    }
    if (progress.DoneMiB < LastMiB) { // the second file of a split feature
        Start = Clock::now();
        StartMiB = progress.DoneMiB;
    }
    LastMiB = progress.DoneMiB;

    const long percent = progress.TotalMiB > 0 ? progress.DoneMiB * 100 / progress.TotalMiB : 100;
    const int filled = static_cast<int>(BarWidth * (percent > 100 ? 100 : percent) / 100);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(BarWidth - filled), '-');

    const double seconds = std::chrono::duration<double>(Clock::now() - Start).count();
    std::string rate = "--";
    if (seconds > 0 && progress.DoneMiB > StartMiB) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", (progress.DoneMiB - StartMiB) * 1.048576 / seconds);
        rate = text;
        if (const auto point = rate.find('.'); point != std::string::npos) rate.replace(point, 1, DecimalSeparator);
    }
    std::fprintf(Out, "\r%3ld%% [%s] %s MB/s, remaining %s\033[K", percent, bar.c_str(), rate.c_str(),
                 progress.Remaining.c_str());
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
