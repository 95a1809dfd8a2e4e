/*
 * Remembers a run's source files by device and inode rather than by spelling, so an output path
 * that reaches one of them through a link or another name is still refused.
 */
#include "RunInputs.h"

#include "FileError.h"

#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace korvath {

namespace {

std::optional<std::pair<std::uint64_t, std::uint64_t>> fileIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return std::pair<std::uint64_t, std::uint64_t>{info.st_dev, info.st_ino};
}

} // namespace

void RunInputs::add(const std::string& path) {
    // A path that stat cannot resolve is skipped, so a second part that does not exist may be
    // added.
    if (const auto identity = fileIdentity(path)) Files.push_back(*identity);
}

void RunInputs::refuseAsOutput(const std::string& path) const {
    const auto identity = fileIdentity(path);
    if (identity && std::find(Files.begin(), Files.end(), *identity) != Files.end())
        throw FileError(FileError::Action::Create, path, "is a source of this run");
}

} // namespace korvath
