#pragma once
// The benchmark's results: one row per measurement, the fastest run of it and of its reference,
// the median of the rounds' ratios (judged against the target), and the peak resident memory of
// the measured process.

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvath::bench {

inline constexpr long MemoryLimitKiB = 64 * 1024;
// korvath-cli converting 64 subpicture streams made to hold memory (HostileSubpictures.h).
inline constexpr long HostileSubpicturesLimitKiB = 256 * 1024;
// korvath-cli mkv --muxer onepass, its check's children included (MkvOnePass.h).
inline constexpr long OnePassMkvLimitKiB = 128 * 1024;

struct Measurement {
    Measurement(std::string name, std::string reference, std::optional<double> targetRatio)
        : Name(std::move(name)), Reference(std::move(reference)), TargetRatio(targetRatio) {}

    std::string Name;
    std::string Reference;
    std::optional<double> TargetRatio; // none: the ratio is reported, not judged
    std::optional<double> Best;
    std::optional<double> ReferenceBest;
    std::optional<double> BestCpu; // user and system seconds, the least of the runs
    std::optional<double> ReferenceBestCpu;
    std::vector<double> Runs;          // wall seconds of every counted run
    std::vector<double> ReferenceRuns;
    long PeakRssKiB = 0;
    long PeakRssLimitKiB = MemoryLimitKiB; // the row fails at this peak or above
    std::string Problem; // a failed check or run; the row fails
    std::string Skipped; // why the row was not measured

    void addRun(double seconds, std::optional<double> cpuSeconds, long peakRssKiB);
    void addReference(double seconds, double cpuSeconds);
    std::optional<double> ratio() const;       // best against reference best
    // The median of the rounds' ratios, each run against the reference of its round (the nth
    // run against the nth reference): what is judged.
    std::optional<double> medianRatio() const;
    bool passed() const;
};

// The middle value (the mean of the two middle ones for an even count); none for no values.
std::optional<double> median(std::vector<double> values);

void printTable(std::FILE* out, const std::vector<Measurement>& rows);

} // namespace korvath::bench
