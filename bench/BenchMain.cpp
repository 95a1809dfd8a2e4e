// korvath-bench: the engine's read and demux passes, the rebuild pass, and whole korvath-cli demux
// runs, against dd, and the demux pass converting subpictures against the same pass writing
// their records, on a synthetic EVO; and korvath-cli mkv against demux and mkvmerge run by hand
// on a feature encoded by ffmpeg. Warm cache; every measured run alternates with its reference; the median of
// the rounds' ratios is judged. See README.md.

#include "BenchOptions.h"
#include "CpuPinning.h"
#include "HostileRow.h"
#include "MkvFeature.h"
#include "MkvRounds.h"
#include "RebuildPass.h"
#include "Rounds.h"
#include "Workspace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

using namespace korvath;
using namespace korvath::bench;

namespace {

// Runs the whole benchmark from option parsing to exit code. main() hands the options to run(),
// which either times one pass once through profile() or gathers Measurement rows from the
// synthetic, hostile-subpicture and mkv measurements and prints them as one table. Sources, copies
// and outputs sit in the one Workspace that run() creates and passes down. Both round-based
// measurements follow the same order: check room, prepare, run the rounds, clean up even when
// something throws, then hand back the rows. A row that cannot be measured carries the reason in
// Skipped and does not count as a failure.
constexpr double MiB = 1048576.0;

// A file named by the user comes back without a Summary, and callers test for that: profile() then
// takes its slots from a read pass instead of the synthetic layout, and no pack shares are
// printed.
Source prepareSource(const BenchOptions& options, Workspace& workspace) {
    if (!options.Source.empty()) {
        const auto size = fileSize(options.Source);
        if (size <= 0) throw std::runtime_error("Cannot use \"" + options.Source + "\": empty or unreadable");
        return {options.Source, static_cast<std::uint64_t>(size), std::nullopt};
    }
    char name[64];
    // Size and seed are both in the name, so runs with other settings do not pick up each other's
    // file: 1024 MiB with seed 0x2a gives korvath-bench-1024MiB-2a.evo.
    std::snprintf(name, sizeof name, "korvath-bench-%lluMiB-%llx.evo", static_cast<unsigned long long>(options.SizeMiB),
                  static_cast<unsigned long long>(options.Seed));
    Source source{workspace.path(name), options.SizeMiB * 1048576, std::nullopt};
    workspace.generated(source.Path);
    // Length is the whole test for reuse; the contents are not compared. A file cut short by a
    // stopped run has another length and is generated anew.
    if (fileSize(source.Path) == static_cast<std::int64_t>(source.Bytes)) {
        std::printf("Reusing %s\n", source.Path.c_str());
        // The summary is not stored beside the file, so it is worked out again from the same size
        // and seed.
        source.Summary = writeSyntheticEvo("", source.Bytes, options.Seed);
        return source;
    }
    // Room for the EVO, a second file as large, and 256 MiB to spare: a 1024 MiB source needs 2304
    // MiB free.
    if (availableBytes(workspace.folder()) < 2 * source.Bytes + (256u << 20))
        throw std::runtime_error("Not enough free space in " + workspace.folder() + " for the EVO and its copy (" +
                                 std::to_string(2 * options.SizeMiB + 256) + " MiB)");
    std::printf("Generating %s ...", source.Path.c_str());
    // The line has no newline yet, so without the flush it could stay in the buffer until
    // generation is over.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    source.Summary = writeSyntheticEvo(source.Path, source.Bytes, options.Seed);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(" %.1f s (%.0f MiB/s, synced)\n", seconds, source.Bytes / MiB / seconds);
    return source;
}

void printSummary(const EvoSummary& summary) {
    std::printf("  %llu packs, %u VC-1 frames; share of the packs:", static_cast<unsigned long long>(summary.Packs),
                summary.VideoFrames);
    // SyntheticStreams and summary.Streams share one index order. The 100.0 keeps the division in
    // floating point: 250 of 1000 packs prints 25.0%.
    for (std::size_t i = 0; i < SyntheticStreams.size(); ++i)
        std::printf("%s %s %.1f%%", i == 0 ? "" : ",", SyntheticStreams[i].Name,
                    100.0 * summary.Streams[i].Packs / summary.Packs);
    std::printf("\n");
}

// The first number in /proc/loadavg is the one-minute average. Where the file cannot be read, the
// result stays 0 and noteLoad() adds no busy warning.
double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

void noteLoad(const char* when) {
    const double load = loadAverage();
    // hardware_concurrency() may return 0 when the count is unknown; the floor of 1 keeps the busy
    // threshold above zero.
    const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
    const AllowedCpus measuring = allowedCpus();
    std::string pinned;
    if (measuring.Count > 0 && static_cast<unsigned>(measuring.Count) < cpus)
        pinned = ", measuring on " + std::to_string(measuring.Count) + " of them (" + measuring.List + ")";
    // The threshold is three quarters of cpus, not of the pinned count: with 8 CPUs, a load of 6.0
    // passes quietly and 6.1 is called busy.
    std::printf("Load average %s: %.2f on %u CPUs%s%s\n", when, load, cpus, pinned.c_str(),
                load > 0.75 * cpus ? " - busy: wall times are inflated, compare the cpu columns too" : "");
}

// One pass, run once and without a reference, so the exit code tells only whether the pass
// reported an error. Any profile name other than "read" and "rebuild" ends up in the demux branch,
// where "demux-subs" selects converted subpictures.
int profile(const BenchOptions& options, const Source& source, const Workspace& workspace) {
    PassReport report;
    if (options.Profile == "read") {
        report = readPass(source.Path);
    } else if (options.Profile == "rebuild") {
        const std::string copy = workspace.path("korvath-bench-copy.evo");
        // The rebuild needs a read pass's report as input; that report is not kept, so the line
        // printed below describes the rebuild alone.
        report = rebuildPass(source.Path, copy, readPass(source.Path));
        removeFile(copy);
    } else {
        const PassReport detection = readPass(source.Path); // the shares the outputs' room is set aside by
        const SlotSet slots = source.Summary ? layoutSlots() : detection.Found;
        const std::string base = workspace.path("korvath-bench-out");
        const bool convert = options.Profile == "demux-subs";
        report = demuxPass(source.Path, slots, base, detection,
                           convert ? SubpictureOutput::Converted : SubpictureOutput::Records);
        // The paths are derived from the same base and slots the pass was given, so both must stay
        // unchanged between the two calls.
        for (const auto& path : outputPaths(base, slots)) removeFile(path);
    }
    std::printf("%s pass: %.3f s, %lld frames, %d subtitles%s%s\n", options.Profile.c_str(), report.Seconds,
                static_cast<long long>(report.Frames[0]), report.Subtitles, report.Error.empty() ? "" : ", error: ",
                report.Error.c_str());
    return report.Error.empty() ? 0 : 1;
}

// The rows of the synthetic EVO, measured round after round.
std::vector<Measurement> measureSynthetic(const BenchOptions& options, Workspace& workspace,
                                          const std::optional<std::string>& cli, const std::string& skipReason) {
    const Source source = prepareSource(options, workspace);
    if (source.Summary) printSummary(*source.Summary);
    // prepareSource() checks room only when it generates; for a reused or user-named source this
    // is the first check, and it asks for one copy plus 256 MiB.
    if (availableBytes(workspace.folder()) < source.Bytes + (256u << 20))
        throw std::runtime_error("Not enough free space in " + workspace.folder() + " for a copy of the EVO");
    if (availableMemory() < 2 * source.Bytes)
        std::printf("Note: the EVO and its copy do not both fit in free memory; the runs will not be warm.\n");
    std::printf("Source %s (%.0f MiB), %d runs, build %s, korvath-cli %s\n", source.Path.c_str(), source.Bytes / MiB,
                options.Runs, KORVATH_BUILD_TYPE, cli ? cli->c_str() : "none");
    Rounds rounds(source, workspace.folder(), cli, skipReason);
    // Has to be set before warmUp() and the rounds, which all work on this object.
    if (options.SubsOnly) rounds.measureSubsOnly();
    try {
        const PassReport found = rounds.warmUp();
        std::printf("The read pass found %s; the demux passes write each of them.\n", found.Found.describe().c_str());
        if (options.ShowLog)
            for (const auto& line : found.Log) std::printf("  | %s\n", line.c_str());
        for (int round = 1; round <= options.Runs; ++round)
            std::printf("round %d/%d:%s\n", round, options.Runs, rounds.runRound(round).c_str());
    } catch (...) {
        // Catches everything, an interrupt included, so the rounds' files are dealt with before
        // the exception goes on to main(), which picks the exit code.
        rounds.cleanUp();
        throw;
    }
    rounds.cleanUp();
    std::printf("%d warm rounds on %s (%.0f MiB)\n", options.Runs, source.Path.c_str(), source.Bytes / MiB);
    return {rounds.ReadRow, rounds.DemuxRow, rounds.RebuildRow, rounds.CliDemuxRow, rounds.CliWholeRow, rounds.SubsRow};
}

// The korvath-cli mkv rows on the encoded feature (the whole command, judged, and the job up to its
// check, reported); the lines under the table go to notes.
std::vector<Measurement> measureMkv(const BenchOptions& options, Workspace& workspace,
                                    const std::optional<std::string>& cli, const std::string& skipReason,
                                    std::string& notes) {
    // Stands in for all mkv rows when they cannot run, so the table still shows one line with the
    // reason. --no-mkv is named first, then --subs-only, then the missing korvath-cli.
    Measurement skipped = mkvRow();
    if (options.SkipMkv || options.SubsOnly || !cli) {
        skipped.Skipped = options.SkipMkv ? "skipped (--no-mkv)" : options.SubsOnly ? "skipped (--subs-only)" : skipReason;
        return {skipped};
    }
    if (!mkvmergeFound()) {
        skipped.Skipped = "skipped: mkvmerge was not found (install the Debian package mkvtoolnix)";
        return {skipped};
    }
    const MkvFeature feature = prepareMkvFeature(workspace.folder(), options.MkvSizeMiB);
    workspace.generated(feature.Path);
    if (availableBytes(workspace.folder()) < 2 * feature.Bytes + (256u << 20))
        throw std::runtime_error("Not enough free space in " + workspace.folder() +
                                 " for the mkv row's demuxed streams and Matroska file (twice the feature)");
    // Three times the feature: the source, its demuxed streams and the Matroska file. Too little
    // memory gives only a note, while too little disk space above ends the run.
    if (availableMemory() < 3 * feature.Bytes)
        std::printf("Note: the feature, its streams and the Matroska file do not all fit in free memory; the runs "
                    "will not be warm.\n");
    MkvRounds rounds(feature, workspace.folder(), cli);
    try {
        rounds.prepare();
        // measuring() can end the loop before the requested number of rounds.
        for (int round = 1; round <= options.Runs && rounds.measuring(); ++round)
            std::printf("mkv round %d/%d:%s\n", round, options.Runs, rounds.runRound(round).c_str());
    } catch (...) {
        rounds.cleanUp();
        throw;
    }
    rounds.cleanUp();
    std::printf("%d warm rounds on %s (%.0f MiB)\n", options.Runs, feature.Path.c_str(), feature.Bytes / MiB);
    char* text = nullptr;
    std::size_t size = 0;
    // printNotes() writes to a FILE, so a memory stream collects its text for printing under the
    // table later. text and size are dependable only after fclose(), and the buffer is malloc'ed,
    // hence free(). If the stream cannot be opened, notes stays empty.
    if (std::FILE* out = open_memstream(&text, &size)) {
        rounds.printNotes(out);
        std::fclose(out);
        notes.assign(text, size);
        std::free(text);
    }
    if (!rounds.Row.Skipped.empty()) return {rounds.Row};
    return {rounds.Row, rounds.UpToCheckRow, rounds.OnePass.AgainstTwoPass, rounds.OnePass.AgainstFfmpeg};
}

int run(const BenchOptions& options) {
    watchInterrupts();
    // Pinning comes before any pass and before noteLoad(), which reports the CPUs this process is
    // allowed to use.
    if (!options.Cpus.empty()) pinToCpus(options.Cpus);
    Workspace workspace(options);
    if (!options.Profile.empty()) {
        const Source source = prepareSource(options, workspace);
        if (source.Summary) printSummary(*source.Summary);
        return profile(options, source, workspace);
    }
    const auto cli = options.SkipCli ? std::nullopt : findCli(options.Cli);
    // A path given with --cli must work or the run stops; when none was given, a missing
    // korvath-cli only passes skipReason on to the rows that need it.
    if (!options.Cli.empty() && !cli) throw std::runtime_error("\"" + options.Cli + "\" is not an executable");
    const std::string skipReason =
        options.SkipCli ? "skipped (--no-cli)"
                        : "no korvath-cli in the build folder yet (looked in cli/, ./ and bin/); --cli PATH names one";

    noteLoad("before");
    std::vector<Measurement> rows;
    if (!options.MkvOnly) rows = measureSynthetic(options, workspace, cli, skipReason);
    if (!options.MkvOnly && !options.SubsOnly) rows.push_back(measureHostileSubpictures(workspace, cli, options.Runs, skipReason));
    std::string mkvNotes;
    // measureMkv() is called once, before the first iteration, and fills mkvNotes; the text is
    // held back until the table is out.
    for (Measurement& row : measureMkv(options, workspace, cli, skipReason, mkvNotes)) rows.push_back(std::move(row));
    noteLoad("after");

    std::printf("\n%d warm rounds%s:\n", options.Runs, options.MkvOnly ? ", only the korvath-cli mkv row (--mkv-only)" : "");
    printTable(stdout, rows);
    std::fputs(mkvNotes.c_str(), stdout);
    // One measured row that misses its target makes the exit code 1, so scripts can judge the run
    // without reading the table.
    for (const auto& row : rows)
        if (row.Skipped.empty() && !row.passed()) return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const BenchOptions options = parseOptions(argc, argv);
    try {
        return run(options);
    } catch (const Interrupted& interrupted) {
        std::fprintf(stderr, "korvath-bench: interrupted\n");
        // The shell's convention for a process ended by a signal: SIGINT, number 2, gives 130,
        // which keeps an interrupt apart from the 1 of a failed row or an error.
        return 128 + interrupted.Signal;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvath-bench: %s\n", error.what());
        return 1;
    }
}
