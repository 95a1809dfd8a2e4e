/*
 * Mounts file systems over test folders through the Linux mount calls and takes them down again
 * from the destructor. The public mount methods go through one private helper, which first moves
 * the process into its own mount namespace, once for all guards. A failed system call leaves its
 * text in Reason and returns false.
 */
#include "PrivateMounts.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace korvath::test {

namespace {
bool InOwnNamespace = false;
} // namespace

PrivateMount::~PrivateMount() {
    // Detaching works even while files below are still open; an empty Target means nothing was
    // mounted.
    if (!Target.empty()) ::umount2(Target.c_str(), MNT_DETACH);
}

bool PrivateMount::enterOwnNamespace() {
    if (InOwnNamespace) return true;
    // Private propagation too, or the mounts would still show up in the namespace we came from.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        Reason = std::string("cannot make a mount namespace: ") + std::strerror(errno);
        return false;
    }
    // Set only after both calls succeed, so a failed attempt is tried again by the next mount.
    InOwnNamespace = true;
    return true;
}

bool PrivateMount::mount(const char* source, const std::filesystem::path& target, const char* type,
                         unsigned long flags, const std::string& data) {
    if (!enterOwnNamespace()) return false;
    if (::mount(source, target.c_str(), type, flags, data.empty() ? nullptr : data.c_str()) != 0) {
        Reason = "cannot mount " + target.string() + ": " + std::strerror(errno);
        return false;
    }
    Target = target;
    return true;
}

bool PrivateMount::mountSmallDisk(const std::filesystem::path& folder, std::size_t bytes) {
    // 64 << 10 bytes becomes "size=65536".
    return mount("korvath-test", folder, "tmpfs", 0, "size=" + std::to_string(bytes));
}

bool PrivateMount::mountRamDisk(const std::filesystem::path& folder) {
    return mount("korvath-test", folder, "ramfs", 0, {});
}

bool PrivateMount::mountReadOnly(const std::filesystem::path& folder) {
    // Target is set from here on, so the destructor detaches the bind even when the remount below
    // fails.
    if (!mount(folder.c_str(), folder, nullptr, MS_BIND, {})) return false;
    // A bind mount takes the read-only flag only on a remount.
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        Reason = "cannot make " + folder.string() + " read-only: " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace korvath::test
