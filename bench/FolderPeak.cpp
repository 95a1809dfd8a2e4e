/*
 * Samples a folder's allocated bytes on a background thread and keeps the maximum. stop() ends
 * that thread and takes one more sample itself, so growth after the thread's last scan still
 * counts.
 */
#include "FolderPeak.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>

namespace korvath::bench {

namespace fs = std::filesystem;

std::uint64_t folderBytes(const std::string& folder) {
    std::uint64_t total = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        struct stat info {};
        // lstat leaves symbolic links uncounted instead of following them, and st_blocks is in
        // units of 512 bytes whatever the file system's block size.
        if (::lstat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode))
            total += static_cast<std::uint64_t>(info.st_blocks) * 512;
    }
    return total;
}

FolderPeak::FolderPeak(std::string folder) : Folder(std::move(folder)) {
    Poller = std::thread([this] {
        while (Running.load()) {
            Peak.store(std::max(Peak.load(), folderBytes(Folder)));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

FolderPeak::~FolderPeak() {
    stop();
}

std::uint64_t FolderPeak::stop() {
    Running.store(false);
    if (Poller.joinable()) Poller.join();
    return std::max(Peak.load(), folderBytes(Folder));
}

} // namespace korvath::bench
