#include "WorkFolder.h"

#include "OutputFile.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <stdexcept>

namespace korvath::mkv {

namespace {

namespace fs = std::filesystem;

// The stamp's first line, which says the folder is Korvath's.
constexpr std::string_view StampMark = "Korvath work folder";

fs::path stampIn(const std::string& folder) { return fs::path(folder) / WorkFolderStampName; }

// A real folder (no link) holding a real stamp file that begins with the mark.
bool madeByKorvath(const std::string& folder) {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error))) return false;
    if (!fs::is_regular_file(fs::symlink_status(stampIn(folder), error))) return false;
    std::ifstream stamp(stampIn(folder), std::ios::binary);
    std::string first;
    std::getline(stamp, first);
    return first == StampMark;
}

// Rounds up, so 1 byte shows as 1 MiB and 1048577 bytes as 2 MiB.
std::string mib(std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB"; }

} // namespace

std::string workFolderFor(const std::string& output) { return output + ".work"; }

std::uint64_t neededSpace(const std::vector<std::string>& sources, unsigned copies) {
    std::uint64_t total = 0;
    for (const std::string& source : sources) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(source, error);
        if (!error) total += size;
    }
    constexpr std::uint64_t Margin = 64ull << 20;
    return copies * total + total / 50 + Margin;
}

void checkFreeSpace(const std::string& folder, std::uint64_t bytes) {
    std::error_code error;
    // The path must already exist for this query; an empty one means the current directory.
    const fs::space_info space = fs::space(folder.empty() ? fs::path(".") : fs::path(folder), error);
    if (error) throw std::runtime_error("cannot tell the free space of \"" + folder + "\": " + error.message());
    if (space.available < bytes)
        throw std::runtime_error("not enough free space beside the output: the job needs " + mib(bytes) + " (the demuxed parts and the Matroska file), " +
                                 mib(space.available) + " are free");
}

std::string workFolderStamp(const std::string& title, const std::vector<std::string>& sources) {
    std::string text = std::string(StampMark) + "\ntitle: " + title + "\n";
    for (const std::string& source : sources) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(source, error);
        text += "source: " + source + " (" + (error ? std::string("?") : std::to_string(size)) + " bytes)\n";
    }
    return text;
}

bool makeWorkFolder(const std::string& folder, const std::string& stamp) {
    std::error_code error;
    const auto refuse = [&folder] {
        return std::runtime_error("the work folder \"" + folder + "\" exists (left by an earlier run?): remove it first");
    };
    // Korvath's own (its stamp in a real folder) is replaced; whatever else has the name, a link
    // to nothing too, is never followed nor mixed in.
    bool replaced = false;
    if (fs::exists(fs::symlink_status(folder, error))) {
        if (!madeByKorvath(folder)) throw refuse();
        fs::remove_all(folder, error);
        if (error) throw std::runtime_error("cannot remove the earlier work folder \"" + folder + "\": " + error.message());
        replaced = true;
    }
    error.clear(); // symlink_status says ENOENT for a name that is free
    const fs::path parent = fs::path(folder).parent_path();
    if (!parent.empty()) fs::create_directories(parent, error);
    // The folder itself is made here or refused: another run that made it a moment ago owns it.
    if (!error && !fs::create_directory(folder, error) && !error) throw refuse();
    if (error) throw std::runtime_error("cannot create the work folder \"" + folder + "\": " + error.message());
    OutputFile file(stampIn(folder).string());
    file.write(reinterpret_cast<const std::uint8_t*>(stamp.data()), stamp.size());
    file.close();
    return replaced;
}

bool removeWorkFolder(const std::string& folder) {
    std::error_code error;
    fs::remove_all(folder, error);
    return !error;
}

bool removeWorkFolderIfEmpty(const std::string& folder) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (!entry->is_directory(error) && entry->path() != stampIn(folder)) return false;
    return !error && removeWorkFolder(folder);
}

} // namespace korvath::mkv
