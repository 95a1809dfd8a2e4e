/*
 * Generates the hostile EVO once, runs korvath-cli demux on it the requested number of times and
 * adds each run's time, CPU time and peak memory to one row. Without a korvath-cli the row returns
 * as skipped before anything is written. The first failed run ends the loop and becomes the row's
 * problem; the clean-up follows in both cases.
 */
#include "HostileRow.h"

#include "MeasuredRuns.h"
#include "HostileSubpictures.h"

#include <cstdio>
#include <filesystem>

namespace korvath::bench {

Measurement measureHostileSubpictures(const Workspace& workspace, const std::optional<std::string>& cli, int runs,
                                      const std::string& skipReason) {
    Measurement row("hostile subpictures, 64 streams", "-", std::nullopt);
    row.PeakRssLimitKiB = HostileSubpicturesLimitKiB;
    if (!cli) {
        row.Skipped = skipReason;
        return row;
    }
    constexpr std::uint32_t Claim = 5u << 19; // 2.5 MiB
    const std::string source = workspace.path("korvath-bench-hostile-subpictures.evo");
    const std::string out = workspace.path("hostile-out");
    std::printf("Generating %s ...\n", source.c_str());
    // 1280 packs for each of 64 streams: 160 MiB on disk.
    writeHostileSubpictureEvo(source, Claim, Claim);
    for (int run = 0; run < runs; ++run) {
        std::error_code ignored;
        // Clears the previous run's outputs.
        std::filesystem::remove_all(out, ignored);
        const ProcessResult result = runProgram({*cli, "demux", source, "-o", out, "--subs", "convert"}, false);
        if (!result.succeeded()) {
            row.Problem = "korvath-cli ended with " + result.statusText();
            break;
        }
        row.addRun(result.Seconds, result.CpuSeconds, result.PeakMemoryKiB);
    }
    std::error_code ignored;
    std::filesystem::remove_all(out, ignored);
    std::filesystem::remove(source, ignored);
    return row;
}

} // namespace korvath::bench
