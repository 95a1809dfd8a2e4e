#pragma once
// File systems that fail on purpose, for tests: a small tmpfs that fills up, a ramfs that sets
// no room aside for a file, a read-only view of a folder. They are mounted in a mount namespace of this process's own, so no other process
// sees them and they vanish with the process; each is unmounted when its guard goes.
// Mounting needs root with CAP_SYS_ADMIN: where that is missing (an unprivileged container)
// mount() returns false with the reason, and the test says why it skips.

#include <filesystem>
#include <string>

namespace korvath::test {

class PrivateMount {
public:
    PrivateMount() = default;
    ~PrivateMount();
    PrivateMount(const PrivateMount&) = delete;
    PrivateMount& operator=(const PrivateMount&) = delete;

    // A tmpfs of this many bytes over folder.
    bool mountSmallDisk(const std::filesystem::path& folder, std::size_t bytes);
    // A ramfs over folder: a file system that sets no room aside for a file (no fallocate).
    bool mountRamDisk(const std::filesystem::path& folder);
    // folder itself again, read-only. Being root does not get past it: writes fail with EROFS.
    bool mountReadOnly(const std::filesystem::path& folder);

    // Why the last mount failed.
    const std::string& reason() const { return Reason; }

private:
    bool enterOwnNamespace();
    bool mount(const char* source, const std::filesystem::path& target, const char* type, unsigned long flags,
               const std::string& data);

    std::filesystem::path Target;
    std::string Reason;
};

} // namespace korvath::test
