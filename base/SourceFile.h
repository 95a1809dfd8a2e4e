#pragma once
// The source as the engine reads it: a size and sequential reads. A test can stand in a reader
// that fakes the size or the data.

#include "NativeFile.h"
#include "SourceRanges.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace korvath {

class SourceReader {
public:
    virtual ~SourceReader() = default;
    virtual const std::string& path() const = 0;
    virtual std::uint64_t size() const = 0;
    // Up to n bytes from the current position; 0 only at the end. Throws FileError (Read).
    virtual std::size_t read(std::uint8_t* buffer, std::size_t n) = 0;
    // Whether the source's name now names another file than the one being read (one removed
    // meanwhile reads on to its end: it is not replaced).
    virtual bool replaced() const { return false; }
};

// A source file on disk, or a range of one, opened for reading: its size is the range's, its
// reads begin at the range's first byte and stop at its end. Throws FileError (Open) when it
// cannot be opened, (Read) when the range's start cannot be reached.
class SourceFile final : public SourceReader {
public:
    explicit SourceFile(std::string path);
    explicit SourceFile(const SourceRange& range);

    const std::string& path() const override { return File.path(); }
    std::uint64_t size() const override { return Size; }
    std::size_t read(std::uint8_t* buffer, std::size_t n) override;
    bool replaced() const override;

private:
    NativeFile File;
    std::uint64_t Size;     // the range's bytes
    std::uint64_t Left;     // of them, not read yet
    std::optional<FileIdentity> Opened;
};

} // namespace korvath
