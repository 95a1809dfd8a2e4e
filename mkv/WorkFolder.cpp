#include "WorkFolder.h"

#include <filesystem>
#include <stdexcept>

namespace korvath::mkv {

namespace {

namespace fs = std::filesystem;

std::string mib(std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB"; }

} // namespace

std::string workFolderFor(const std::string& output) { return output + ".work"; }

std::uint64_t neededSpace(const std::vector<std::string>& sources) {
    std::uint64_t total = 0;
    for (const std::string& source : sources) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(source, error);
        if (!error) total += size;
    }
    constexpr std::uint64_t Margin = 64ull << 20;
    return 2 * total + total / 50 + Margin;
}

void checkFreeSpace(const std::string& folder, std::uint64_t bytes) {
    std::error_code error;
    const fs::space_info space = fs::space(folder.empty() ? fs::path(".") : fs::path(folder), error);
    if (error) throw std::runtime_error("cannot tell the free space of \"" + folder + "\": " + error.message());
    if (space.available < bytes)
        throw std::runtime_error("not enough free space beside the output: the job needs " + mib(bytes) + " (the demuxed parts and the Matroska file), " +
                                 mib(space.available) + " are free");
}

void makeWorkFolder(const std::string& folder) {
    std::error_code error;
    const auto refuse = [&folder] {
        return std::runtime_error("the work folder \"" + folder + "\" exists (left by an earlier run?): remove it first");
    };
    // Whatever has the name, a link to nothing too, is never followed nor mixed in.
    if (fs::exists(fs::symlink_status(folder, error))) throw refuse();
    error.clear(); // its absence was said as an error too
    const fs::path parent = fs::path(folder).parent_path();
    if (!parent.empty()) fs::create_directories(parent, error);
    // The folder itself is made here or refused: another run that made it a moment ago owns it.
    if (!error && !fs::create_directory(folder, error) && !error) throw refuse();
    if (error) throw std::runtime_error("cannot create the work folder \"" + folder + "\": " + error.message());
}

bool removeWorkFolder(const std::string& folder) {
    std::error_code error;
    fs::remove_all(folder, error);
    return !error;
}

bool removeWorkFolderIfEmpty(const std::string& folder) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (!entry->is_directory(error)) return false;
    return !error && removeWorkFolder(folder);
}

} // namespace korvath::mkv
