#pragma once
// The benchmark's command line.

#include <cstdint>
#include <string>

namespace korvath::bench {

struct BenchOptions {
    std::uint64_t SizeMiB = 1024;
    std::uint64_t Seed = 0;
    int Runs = 5;
    std::string Folder;   // empty: a temporary folder (a fixed one with Keep)
    bool Keep = false;    // keep the generated file, and reuse a kept one
    std::string Source;   // an existing EVO to measure instead of a generated one
    std::string Cli;      // korvath-cli to run; empty: look in the build folder
    bool SkipCli = false;
    bool SubsOnly = false; // only the subpicture row
    std::uint64_t MkvSizeMiB = 2048; // the feature of the korvath-cli mkv row
    bool SkipMkv = false;
    bool MkvOnly = false;  // only the korvath-cli mkv row
    bool ShowLog = false;
    std::string Profile;  // "read", "demux", "demux-subs" or "rebuild": one pass in this process, for a profiler
    std::string Cpus;     // the CPUs to run on, as taskset takes them ("10,11"); empty: as started
};

// Parses the command line; exits with the parser's status on --help or a usage error.
BenchOptions parseOptions(int argc, char** argv);

} // namespace korvath::bench
