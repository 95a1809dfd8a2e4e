#pragma once
// What a run reads: byte ranges of files, in order. A whole file is one range; the second file
// of a split feature is a second range, a DVD title's cells are ranges over its VOB files.
// Ranges of one file that continue each other are read as one pass; a range elsewhere begins the
// next pass, which continues the run as the second file of a split feature does.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvath {

struct SourceRange {
    std::string Path;
    std::uint64_t First = 0;             // the range's first byte in the file
    std::optional<std::uint64_t> Bytes;  // empty: to the file's end

    static SourceRange wholeFile(std::string path) { return {std::move(path), 0, std::nullopt}; }
    bool operator==(const SourceRange&) const = default;
    // next begins in the same file at the byte after this range's last.
    bool continuedBy(const SourceRange& next) const {
        return Bytes && next.Path == Path && next.First == First + *Bytes;
    }
};

using SourceRanges = std::vector<SourceRange>;

// The passes of a run: the ranges with each run of ranges that continue each other joined.
inline SourceRanges passRanges(const SourceRanges& ranges) {
    SourceRanges passes;
    for (const SourceRange& range : ranges) {
        if (!passes.empty() && passes.back().continuedBy(range)) {
            SourceRange& joined = passes.back();
            joined.Bytes = range.Bytes ? std::optional(*joined.Bytes + *range.Bytes) : std::nullopt;
        } else {
            passes.push_back(range);
        }
    }
    return passes;
}

} // namespace korvath
