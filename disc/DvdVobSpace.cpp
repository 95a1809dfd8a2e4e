/*
 * Lays a title set's VOB files end to end in one sector numbering and cuts a run of sectors into
 * byte ranges of those files. The folder lookup collects paths and sizes, ofFiles gives each file
 * its first sector, and ranges relies on the files being in that order without gaps.
 */
#include "DvdVobSpace.h"

#include <filesystem>
#include <stdexcept>

namespace korvath::disc {

namespace {

constexpr int MaxParts = 9;

} // namespace

DvdVobSpace DvdVobSpace::of(const DvdFolder& folder, int titleSet) {
    std::vector<std::pair<std::string, std::uint64_t>> files;
    int missing = 0;
    for (int part = 1; part <= MaxParts; ++part) {
        const std::string name = titleSetFileName(titleSet, part, "VOB");
        const auto path = folder.file(name);
        if (!path) {
            // A gap is only remembered here, since the set may just end. Parts 1 and 2 alone are
            // complete; parts 1, 2 and 4 throw, naming part 3.
            if (!missing) missing = part;
            continue;
        }
        if (missing)
            throw std::runtime_error(titleSetFileName(titleSet, missing, "VOB") + " is missing from \"" + folder.videoTs() +
                                     "\" (" + name + " is there)");
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(*path, error);
        if (error) throw std::runtime_error("\"" + *path + "\": " + error.message());
        files.emplace_back(*path, size);
    }
    if (files.empty())
        throw std::runtime_error(titleSetFileName(titleSet, 0, "IFO") + " has no " + titleSetFileName(titleSet, 1, "VOB") +
                                 " beside it in \"" + folder.videoTs() + "\"");
    return ofFiles(files);
}

DvdVobSpace DvdVobSpace::ofFiles(const std::vector<std::pair<std::string, std::uint64_t>>& pathsAndSizes) {
    DvdVobSpace space;
    std::uint64_t next = 0;
    for (const auto& [path, size] : pathsAndSizes) {
        // The division drops a partial sector at a file's end, and the next file starts right
        // after the last whole one.
        space.Files.push_back({path, next, size / DvdSectorBytes});
        next += size / DvdSectorBytes;
    }
    return space;
}

SourceRanges DvdVobSpace::ranges(std::uint32_t first, std::uint32_t last) const {
    const auto sectorsText = [&] { return "sectors " + std::to_string(first) + "-" + std::to_string(last); };
    if (first > last) throw std::runtime_error(sectorsText() + " run backwards");
    // Also refuses every range when there are no files, as sectors() is then 0.
    if (last >= sectors())
        throw std::runtime_error(sectorsText() + " pass the end of the title set's VOB files (" + std::to_string(sectors()) +
                                 " sectors)");
    SourceRanges ranges;
    for (const File& file : Files) {
        const std::uint64_t end = file.FirstSector + file.Sectors; // one past the file's last sector
        if (last < file.FirstSector || first >= end) continue;
        const std::uint64_t from = std::max<std::uint64_t>(first, file.FirstSector);
        // Widened before adding 1, as a 32-bit sum could wrap to 0. With files of 100 and 50
        // sectors, sectors 90-109 give 20480 bytes at offset 184320 of the first and 20480 bytes
        // at offset 0 of the second.
        const std::uint64_t to = std::min<std::uint64_t>(last + std::uint64_t{1}, end);
        ranges.push_back({file.Path, (from - file.FirstSector) * DvdSectorBytes, (to - from) * DvdSectorBytes});
    }
    return ranges;
}

} // namespace korvath::disc
