#pragma once
// The most disk space a folder's files took at once while a run went on: a thread adds up the
// blocks allocated to every file under the folder every few milliseconds until stopped.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace korvath::bench {

// Bytes allocated to the files under folder (their blocks, so sparse or preallocated files count
// as the disk sees them); files that vanish meanwhile count as nothing.
std::uint64_t folderBytes(const std::string& folder);

class FolderPeak {
public:
    explicit FolderPeak(std::string folder);
    ~FolderPeak();
    FolderPeak(const FolderPeak&) = delete;
    FolderPeak& operator=(const FolderPeak&) = delete;

    // Stops polling; returns the largest total seen.
    std::uint64_t stop();

private:
    std::string Folder;
    std::atomic<bool> Running{true};
    std::atomic<std::uint64_t> Peak{0};
    std::thread Poller;
};

} // namespace korvath::bench
