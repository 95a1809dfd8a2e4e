/*
 * Creates a uniquely named folder in the constructor, or throws, and deletes it with its contents
 * in the destructor.
 */
#include "TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

namespace korvath::test {

TempFolder::TempFolder(const std::string& prefix) {
#ifdef _WIN32
    // No mkdtemp: a random name, taken only when the folder did not exist.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        Path = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
        if (std::filesystem::create_directory(Path)) return;
    }
    throw std::runtime_error("cannot create a temporary folder for " + prefix);
#else
    // mkdtemp overwrites the six X characters in this buffer, so pattern then holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder " + pattern + ": " + std::strerror(errno));
    Path = pattern;
#endif
}

TempFolder::~TempFolder() {
    // Passing an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
}

} // namespace korvath::test
