/*
 * Collects the times of each measurement and its reference, judges them and prints the table.
 * addRun and addReference feed two lists that are later paired by position, so a round has to add
 * one entry to each for the ratios to compare like with like. The fastest times are kept beside
 * the lists for display, while passed() goes by the median of the paired ratios, the peak memory
 * and the texts in Problem and Skipped.
 */
#include "ResultTable.h"

#include <algorithm>
#include <cmath>

namespace korvath::bench {
namespace {

void keepLeast(std::optional<double>& least, double value) {
    least = least ? std::min(*least, value) : value;
}

std::string seconds(const std::optional<double>& value) {
    char text[32];
    if (!value) return "-";
    std::snprintf(text, sizeof text, "%.3f", *value);
    return text;
}

std::string result(const Measurement& row) {
    if (!row.Skipped.empty()) return "SKIPPED";
    return row.passed() ? "PASS" : "FAIL";
}

// The heading and the rows share this format, so the columns line up; each argument is text, which
// lets a missing number print as "-".
constexpr const char* RowFormat = "%-34s %7s %7s  %-22s %7s %7s %7s %7s %8s %9s  %s\n";

std::string times(const std::optional<double>& value) {
    char text[16];
    if (!value) return "-";
    std::snprintf(text, sizeof text, "%.2fx", *value);
    return text;
}

} // namespace

// Taken by value because sorting reorders the list. The values 4, 1, 3, 2 give (2 + 3) / 2 = 2.5.
std::optional<double> median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void Measurement::addRun(double seconds, std::optional<double> cpuSeconds, long peakRssKiB) {
    keepLeast(Best, seconds);
    Runs.push_back(seconds);
    // A run timed over only part of a process has no CPU time of its own; BestCpu then stays unset
    // and prints as "-".
    if (cpuSeconds) keepLeast(BestCpu, *cpuSeconds);
    PeakRssKiB = std::max(PeakRssKiB, peakRssKiB);
}

void Measurement::addReference(double seconds, double cpuSeconds) {
    keepLeast(ReferenceBest, seconds);
    ReferenceRuns.push_back(seconds);
    keepLeast(ReferenceBestCpu, cpuSeconds);
}

std::optional<double> Measurement::ratio() const {
    if (!Best || !ReferenceBest || *ReferenceBest <= 0) return std::nullopt;
    return *Best / *ReferenceBest;
}

// Runs of 1.0, 2.0 and 1.2 s against references of 1.0 s each give a median of 1.2, while ratio()
// gives 1.0 from the fastest pair. A run without a partner, or with a reference of zero, is left
// out.
std::optional<double> Measurement::medianRatio() const {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < Runs.size() && i < ReferenceRuns.size(); ++i)
        if (ReferenceRuns[i] > 0) ratios.push_back(Runs[i] / ReferenceRuns[i]);
    return median(ratios);
}

bool Measurement::passed() const {
    if (!Problem.empty() || !Skipped.empty() || !Best) return false;
    // The limit itself is already too much: with 65536 KiB allowed, a peak of 65536 fails and
    // 65535 passes.
    if (PeakRssKiB >= PeakRssLimitKiB) return false;
    if (!TargetRatio) return true;
    const auto measured = medianRatio();
    // A row with a target but no usable pair of runs has no median and fails.
    return measured && *measured <= *TargetRatio;
}

void printTable(std::FILE* out, const std::vector<Measurement>& rows) {
    std::fprintf(out, RowFormat, "measurement", "best s", "cpu s", "reference", "ref s", "ref cpu", "ratio", "median",
                 "target", "peak RSS", "result");
    for (const auto& row : rows) {
        char target[16] = "report";
        char rss[16] = "-";
        if (row.TargetRatio) {
            // Picks the shortest exact form: 1.1 * 10 is a whole number and prints "<=1.1x", 1.05
            // * 10 = 10.5 is not and prints "<=1.05x". The tolerance absorbs binary rounding.
            const bool tenths = std::abs(*row.TargetRatio * 10 - std::round(*row.TargetRatio * 10)) < 1e-9;
            std::snprintf(target, sizeof target, tenths ? "<=%.1fx" : "<=%.2fx", *row.TargetRatio);
        }
        if (row.PeakRssKiB > 0) std::snprintf(rss, sizeof rss, "%.1f MiB", row.PeakRssKiB / 1024.0);
        std::fprintf(out, RowFormat, row.Name.c_str(), seconds(row.Best).c_str(), seconds(row.BestCpu).c_str(),
                     row.Reference.c_str(), seconds(row.ReferenceBest).c_str(), seconds(row.ReferenceBestCpu).c_str(),
                     times(row.ratio()).c_str(), times(row.medianRatio()).c_str(), target, rss, result(row).c_str());
        if (!row.Skipped.empty()) std::fprintf(out, "    %s\n", row.Skipped.c_str());
        if (!row.Problem.empty()) std::fprintf(out, "    %s\n", row.Problem.c_str());
    }
    std::fprintf(out, "Wall-clock seconds of the fastest run (cpu: the least user + system time of the process). "
                      "median: the median of the rounds' ratios, each run against its reference in the same "
                      "round; it is judged against the target. ratio: the fastest run against the fastest "
                      "reference. Peak RSS must stay below %ld MiB (the hostile subpicture row: below %ld MiB; "
                      "the one-pass mkv rows: below %ld MiB).\n",
                 MemoryLimitKiB / 1024, HostileSubpicturesLimitKiB / 1024, OnePassMkvLimitKiB / 1024);
}

} // namespace korvath::bench
