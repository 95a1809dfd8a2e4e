#pragma once
// The benchmark's folder and files: where the EVO, the copies and the outputs go, what is left
// behind afterwards, and where korvath-cli is.

#include "BenchOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvath::bench {

class Workspace {
public:
    // Creates the folder the options name, or a temporary one. Throws std::runtime_error.
    explicit Workspace(const BenchOptions& options);
    ~Workspace(); // removes a temporary folder and, unless kept, a generated source
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::string& folder() const { return Folder; }
    std::string path(const std::string& name) const { return Folder + "/" + name; }

    // Remembers a source this run generated, to remove it at the end unless it is kept.
    void generated(const std::string& source) { Generated.push_back(source); }

private:
    std::string Folder;
    bool TemporaryFolder = false;
    bool KeepSource = false;
    std::vector<std::string> Generated;
};

// -1 when the file does not exist.
std::int64_t fileSize(const std::string& path);
void removeFile(const std::string& path);
// Removes the regular files in folder; returns their total size.
std::uint64_t emptyFolder(const std::string& folder);
std::uint64_t availableBytes(const std::string& folder);
std::uint64_t availableMemory(); // MemAvailable, 0 when unknown

// The korvath-cli to run: the given path, or the one the build put next to this program.
std::optional<std::string> findCli(const std::string& given);

} // namespace korvath::bench
