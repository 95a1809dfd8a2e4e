#pragma once
// The source as the engine reads it: a size and sequential reads. A test can stand in a reader
// that fakes the size or the data.

#include "NativeFile.h"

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

// A source file on disk, opened for reading. Throws FileError (Open) when it cannot be opened.
class SourceFile final : public SourceReader {
public:
    explicit SourceFile(std::string path);

    const std::string& path() const override { return File.path(); }
    std::uint64_t size() const override { return File.size(); }
    std::size_t read(std::uint8_t* buffer, std::size_t n) override;
    bool replaced() const override;

private:
    NativeFile File;
    std::optional<FileIdentity> Opened;
};

} // namespace korvath
