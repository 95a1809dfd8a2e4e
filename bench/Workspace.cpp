/*
 * Picks and prepares the folder a benchmark run works in, cleans up after it, and answers
 * questions about files, free space, memory and the program to run. The constructor takes the
 * first that applies of the named folder, the source's own folder, a fixed folder under the
 * temporary root and a fresh unique one. Only that last one is marked for the destructor to remove
 * whole. The size, space and memory queries share no state with the class and report failure as -1
 * or 0.
 */
#include "Workspace.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace korvath::bench {
namespace {

std::string temporaryRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

bool isExecutable(const fs::path& path) {
    // Directories can have execute permission too, so access() alone would accept one.
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

Workspace::Workspace(const BenchOptions& options) : KeepSource(options.Keep) {
    if (!options.Folder.empty()) {
        Folder = options.Folder;
    } else if (!options.Source.empty()) {
        // Made absolute first because a bare "A.EVO" has an empty parent path, and path() would
        // then build names under "/".
        Folder = fs::absolute(options.Source).parent_path().string();
    } else if (options.Keep) {
        Folder = temporaryRoot() + "/korvath-bench";
    } else {
        std::string pattern = temporaryRoot() + "/korvath-bench-XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern holds the created name
        // afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("Cannot create a folder in " + temporaryRoot());
        Folder = pattern;
        TemporaryFolder = true;
    }
    std::error_code error;
    fs::create_directories(Folder, error);
    if (!fs::is_directory(Folder)) throw std::runtime_error("Cannot create folder \"" + Folder + "\"");
}

Workspace::~Workspace() {
    std::error_code error;
    if (!KeepSource)
        for (const std::string& path : Generated) fs::remove(path, error);
    if (TemporaryFolder) fs::remove_all(Folder, error);
}

std::int64_t fileSize(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

void removeFile(const std::string& path) {
    std::error_code error;
    fs::remove(path, error);
}

std::uint64_t emptyFolder(const std::string& folder) {
    std::uint64_t total = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        total += entry.file_size(error);
        fs::remove(entry.path(), error);
    }
    return total;
}

std::uint64_t availableBytes(const std::string& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

std::uint64_t availableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t value = 0;
    std::string unit;
    while (meminfo >> key >> value >> unit)
        if (key == "MemAvailable:") return value * 1024;
    return 0;
}

std::optional<std::string> findCli(const std::string& given) {
    if (!given.empty()) {
        if (isExecutable(given)) return given;
        return std::nullopt;
    }
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    // Two levels up: /b/bench/program gives /b, the root for the first three candidates.
    const fs::path buildFolder = self.parent_path().parent_path();
    for (const fs::path& candidate : {buildFolder / "cli" / "korvath-cli", buildFolder / "korvath-cli",
                                      buildFolder / "bin" / "korvath-cli", self.parent_path() / "korvath-cli"})
        if (isExecutable(candidate)) return candidate.string();
    return std::nullopt;
}

} // namespace korvath::bench
