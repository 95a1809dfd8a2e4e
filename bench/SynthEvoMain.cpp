// korvath-synth-evo: writes the benchmark's synthetic EVO, for trying the program on a large file.

#include "SyntheticEvo.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <stdexcept>

// Exits with 1 and a message on stderr when writing fails. Bad arguments and --help return from
// inside CLI11_PARSE, before any file is touched.
int main(int argc, char** argv) {
    using namespace korvath::bench;
    std::string path;
    std::uint64_t sizeMiB = 1024;
    std::uint64_t seed = DefaultSeed;
    CLI::App app{"Writes a synthetic HD DVD EVO: VC-1, DD+, DD, LPCM, subpictures, navigation and padding packs."};
    app.add_option("FILE", path, "The EVO to write")->required();
    app.add_option("--size-mib", sizeMiB, "Size in MiB")->check(CLI::Range(1, 1 << 20));
    app.add_option("--seed", seed, "Seed of the payload");
    CLI11_PARSE(app, argc, argv);
    try {
        // The size option ends at 1 << 20 MiB, so the product is at most 2^40 bytes and cannot
        // overflow.
        const EvoSummary summary = writeSyntheticEvo(path, sizeMiB * 1048576, seed);
        std::printf("%s: %llu packs, %u VC-1 frames\n", path.c_str(), static_cast<unsigned long long>(summary.Packs),
                    summary.VideoFrames);
        // One index serves both lists, which share their order. Streams with a negative slot are
        // not demuxed to a file and are left out.
        for (std::size_t i = 0; i < SyntheticStreams.size(); ++i)
            if (SyntheticStreams[i].Slot >= 0)
                std::printf("  %-22s %llu bytes demuxed\n", SyntheticStreams[i].Name,
                            static_cast<unsigned long long>(summary.Streams[i].ExpectedOutputBytes));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvath-synth-evo: %s\n", error.what());
        return 1;
    }
    return 0;
}
