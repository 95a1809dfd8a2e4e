/*
 * Collects written bytes in memory and can imitate a full disk.
 */
#include "MemorySink.h"

#include "FileError.h"

#include <cerrno>

namespace korvath::test {

void MemorySink::write(const std::uint8_t* data, std::size_t n) {
    WriteSizes.push_back(n);
    if (Limit && Data.size() + n > *Limit) {
        // Without this check, a limit set below the bytes already held would make the subtraction
        // wrap.
        if (*Limit > Data.size()) Data.insert(Data.end(), data, data + (*Limit - Data.size()));
        throw FileError(FileError::Action::Write, Path, FileError::reasonFor(ENOSPC));
    }
    Data.insert(Data.end(), data, data + n);
}

} // namespace korvath::test
