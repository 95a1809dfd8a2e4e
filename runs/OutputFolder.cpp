#include "OutputFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace korvath {

namespace fs = std::filesystem;

namespace {

fs::path folderPath(const std::string& folder) { return folder.empty() ? fs::path(".") : fs::path(folder); }

std::runtime_error folderError(const char* action, const fs::path& folder, const std::string& reason) {
    return std::runtime_error(std::string(action) + " output folder \"" + folder.string() + "\": " + reason);
}

// New entries need write and search rights on the folder (and a file system mounted for
// writing).
void checkWritable(const char* action, const fs::path& folder, const fs::path& existing) {
    std::error_code error;
    if (!fs::is_directory(existing, error)) throw folderError(action, folder, std::strerror(ENOTDIR));
#ifndef _WIN32
    if (::access(existing.c_str(), W_OK | X_OK) != 0) {
        const int reason = errno;
        throw folderError(action, folder, std::strerror(reason));
    }
#endif
    // Windows rights are access lists that access() does not read: there the first create
    // names a refusal.
}

} // namespace

void checkOutputFolder(const std::string& folder) {
    const fs::path path = folderPath(folder);
    std::error_code error;
    if (fs::exists(path, error)) return checkWritable("Cannot write to", path, path);
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        throw folderError("Cannot use", path, error.message());
    fs::path existing = path.parent_path();
    while (!existing.empty() && !fs::exists(existing, error)) existing = existing.parent_path();
    checkWritable("Cannot create", path, existing.empty() ? fs::path(".") : existing);
}

bool makeOutputFolder(const std::string& folder) {
    std::error_code error;
    const bool made = fs::create_directories(folderPath(folder), error);
    if (error) throw folderError("Cannot create", folderPath(folder), error.message());
    return made;
}

} // namespace korvath
