/*
 * Adds up the bytes the given source ranges can deliver, opening each file just for its size.
 */
#include "OutputRoom.h"

#include "FileError.h"
#include "NativeFile.h"

#include <algorithm>

namespace korvath::runs {

std::uint64_t bytesToRead(const SourceRanges& ranges) {
    std::uint64_t total = 0;
    for (const SourceRange& range : ranges) {
        std::uint64_t size = 0;
        try {
            size = NativeFile::openForReading(range.Path).size();
        } catch (const FileError&) {
            continue; // the pass that reads it says why
        }
        // First 950 with Bytes 100 in a 1000-byte file counts 50; the test before it keeps size -
        // First from wrapping.
        if (range.First < size) total += std::min(range.Bytes.value_or(size), size - range.First);
    }
    return total;
}

} // namespace korvath::runs
