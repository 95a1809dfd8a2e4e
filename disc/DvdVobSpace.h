#pragma once
// A title set's title VOBs (VTS_nn_1.VOB ... VTS_nn_9.VOB) as one space of 2048-byte sectors,
// each file holding as many whole sectors as its size allows (as libdvdread counts them), and a
// cell's sectors as byte ranges of those files.

#include "DvdFolder.h"
#include "DvdTitles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvath::disc {

inline constexpr std::uint64_t DvdSectorBytes = 2048;

class DvdVobSpace {
public:
    struct File {
        std::string Path;
        std::uint64_t FirstSector = 0, Sectors = 0;
    };

    // The files in part order. Throws std::runtime_error naming the file when VTS_nn_1.VOB is
    // missing, or a part is missing before a later one.
    static DvdVobSpace of(const DvdFolder& folder, int titleSet);
    // For tests and the fuzz target: files of these sizes.
    static DvdVobSpace ofFiles(const std::vector<std::pair<std::string, std::uint64_t>>& pathsAndSizes);

    std::uint64_t sectors() const { return Files.empty() ? 0 : Files.back().FirstSector + Files.back().Sectors; }
    const std::vector<File>& files() const { return Files; }

    // Sectors first to last (inclusive) as one range per file they lie in. Throws
    // std::runtime_error when they are reversed or pass the last file's end.
    SourceRanges ranges(std::uint32_t first, std::uint32_t last) const;

private:
    std::vector<File> Files;
};

} // namespace korvath::disc
