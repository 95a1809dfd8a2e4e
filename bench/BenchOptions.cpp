/*
 * Turns the command line into a BenchOptions through CLI11, with each option bound straight to a
 * field, so whatever is not given keeps the value the struct had before parsing. Range, file and
 * set checks run during the parse, and a failure ends the process there, so the caller only gets
 * values that passed.
 */
#include "BenchOptions.h"

#include "SyntheticEvo.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

namespace korvath::bench {

BenchOptions parseOptions(int argc, char** argv) {
    BenchOptions options;
    // Has to come before the parse, which overwrites it when --seed is given; the struct itself
    // starts Seed at 0.
    options.Seed = DefaultSeed;
    CLI::App app{"Measures the engine's read and demux passes, and korvath-cli demux, against dd on a "
                 "synthetic EVO, and korvath-cli mkv against demux and mkvmerge run by hand on an encoded feature (warm cache, several rounds, each run paired with its reference; the median ratio is judged)."};
    // The upper bound of 1 << 20 MiB is 1 TiB.
    app.add_option("--size-mib", options.SizeMiB, "Size of the generated EVO in MiB")->check(CLI::Range(1, 1 << 20));
    app.add_option("--runs", options.Runs, "Measured runs of each measurement")->check(CLI::Range(1, 1000));
    app.add_option("--seed", options.Seed, "Seed of the generated payload");
    app.add_option("--dir", options.Folder,
                   "Folder for the EVO, the copies and the outputs (default: a new temporary folder, or "
                   "$TMPDIR/korvath-bench with --keep)");
    app.add_flag("--keep", options.Keep, "Keep the generated EVO for the next run, and reuse a kept one");
    app.add_option("--file", options.Source, "Measure this EVO instead of generating one")->check(CLI::ExistingFile);
    app.add_option("--cli", options.Cli, "The korvath-cli to measure (default: the one in the build folder)");
    app.add_flag("--no-cli", options.SkipCli, "Skip the korvath-cli rows");
    app.add_flag("--subs-only", options.SubsOnly,
                 "Measure only the subpicture row (more rounds in the same time; the other rows read SKIPPED)");
    app.add_option("--mkv-size-mib", options.MkvSizeMiB,
                   "Size in MiB of the feature the korvath-cli mkv row muxes (H.264, E-AC-3, AC-3, LPCM, two "
                   "subpicture streams; encoded by ffmpeg)")
        ->check(CLI::Range(8, 1 << 20));
    // Kept in a variable so that --mkv-only can name it as its opposite: together the two would
    // leave no row to measure.
    CLI::Option* noMkv = app.add_flag("--no-mkv", options.SkipMkv, "Skip the korvath-cli mkv row");
    app.add_flag("--mkv-only", options.MkvOnly,
                 "Measure only the korvath-cli mkv row (no synthetic EVO is generated)")
        ->excludes(noMkv);
    app.add_flag("--show-log", options.ShowLog, "Print the read pass's message log");
    app.add_option("--profile", options.Profile,
                   "Run one pass (read, demux, demux-subs or rebuild) in this process and print its time; for "
                   "valgrind (demux-subs: the demux pass converting subpictures)")
        ->check(CLI::IsMember({"read", "demux", "demux-subs", "rebuild"}));
    // Stored as text and not checked here; pinToCpus parses the list and throws for a bad one.
    app.add_option("--cpus", options.Cpus,
                   "Run everything (passes, dd, korvath-cli) on these CPUs only, as taskset takes them: 10,11 "
                   "measures as on a machine with two");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help arrives here too, as a ParseError; app.exit prints the help or the message and
        // returns 0 for help, non-zero for a usage error.
        std::exit(app.exit(error));
    }
    return options;
}

} // namespace korvath::bench
