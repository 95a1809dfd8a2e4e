/*
 * Serves reads from held bytes first and from a filler or zeros after them, up to the claimed
 * size.
 */
#include "MemorySource.h"

#include "FileError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korvath::test {

MemorySource::MemorySource(Bytes data, std::string path)
    : Data(std::move(data)), Size(Data.size()), Path(std::move(path)) {}

// A size smaller than the data is raised to the data's size, so held bytes are never cut off.
MemorySource::MemorySource(Bytes data, std::uint64_t size, Filler tail, std::string path)
    : Data(std::move(data)), Size(std::max<std::uint64_t>(size, Data.size())), Tail(std::move(tail)),
      Path(std::move(path)) {}

// The pattern must not be empty, as the offset is taken modulo its size. Only the first copy can
// start mid-pattern.
MemorySource::Filler MemorySource::repeating(Bytes pattern) {
    return [pattern = std::move(pattern)](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
        std::size_t phase = static_cast<std::size_t>(offset % pattern.size());
        while (n > 0) {
            const std::size_t run = std::min(n, pattern.size() - phase);
            std::memcpy(out, pattern.data() + phase, run);
            out += run;
            n -= run;
            phase = 0;
        }
    };
}

std::size_t MemorySource::read(std::uint8_t* buffer, std::size_t n) {
    ++Reads;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(n, Size - Position));
    // A read ending exactly at the chosen offset still succeeds. Throwing before Position moves
    // means the same read fails again if repeated.
    if (FailAt && Position + count > *FailAt) throw FileError(FileError::Action::Read, Path, FileError::reasonFor(EIO));

    std::size_t done = 0;
    if (Position < Data.size()) {
        done = static_cast<std::size_t>(std::min<std::uint64_t>(count, Data.size() - Position));
        std::memcpy(buffer, Data.data() + Position, done);
    }
    if (done < count) {
        if (Tail) Tail(Position + done, buffer + done, count - done);
        else std::memset(buffer + done, 0, count - done);
    }
    Position += count;
    return count;
}

} // namespace korvath::test
