// korvath-synth-evo: writes the benchmark's synthetic EVO, for trying the program on a large file.

#include "HostileSubpictures.h"
#include "SyntheticEvo.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <stdexcept>

// Exit status is 0 on success, 1 when writing throws, and CLI11's own code when the arguments are
// bad or only help was asked for.
int main(int argc, char** argv) {
    using namespace korvath::bench;
    std::string path;
    std::uint64_t sizeMiB = 1024;
    std::uint64_t seed = DefaultSeed;
    CLI::App app{"Writes a synthetic HD DVD EVO: VC-1, DD+, DD, LPCM, subpictures, navigation and padding packs."};
    app.add_option("FILE", path, "The EVO to write")->required();
    app.add_option("--size-mib", sizeMiB, "Size in MiB")->check(CLI::Range(1, 1 << 20));
    app.add_option("--seed", seed, "Seed of the payload");
    std::uint32_t claimMiB = 0;
    // The limit of 4095 keeps claimMiB << 20 inside 32 bits: 4095 MiB is 4293918720 bytes, while
    // 4096 would wrap to 0.
    app.add_option("--hostile-subs-claim-mib", claimMiB,
                   "Instead: 64 subpicture streams, each a unit claiming this many MiB, with as many MiB of payload each")
        ->check(CLI::Range(1, 4095));
    CLI11_PARSE(app, argc, argv);
    try {
        if (claimMiB > 0) {
            // The claimed size stays 32 bits wide; the payload size is widened before the shift.
            // The --size-mib and --seed values play no part here.
            writeHostileSubpictureEvo(path, claimMiB << 20, std::uint64_t{claimMiB} << 20);
            std::printf("%s: %d subpicture streams, each a unit claiming %u MiB\n", path.c_str(), HostileStreams, claimMiB);
            return 0;
        }
        // One MiB makes 512 packs of 2048 bytes.
        const EvoSummary summary = writeSyntheticEvo(path, sizeMiB * 1048576, seed);
        std::printf("%s: %llu packs, %u VC-1 frames\n", path.c_str(), static_cast<unsigned long long>(summary.Packs),
                    summary.VideoFrames);
        // Summary.Streams has the order of SyntheticStreams, so one index serves both. Navigation
        // and padding have slot -1 and are left out.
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
