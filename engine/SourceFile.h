#pragma once
// The source as the engine reads it: a size and sequential reads. A test can stand in a reader
// that fakes the size or the data.

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvath {

class SourceReader {
public:
    virtual ~SourceReader() = default;
    virtual const std::string& path() const = 0;
    virtual std::uint64_t size() const = 0;
    // Up to n bytes from the current position; 0 only at the end. Throws FileError (Read).
    virtual std::size_t read(std::uint8_t* buffer, std::size_t n) = 0;
};

// A source file on disk, opened for reading. Throws FileError (Open) when it cannot be opened.
class SourceFile final : public SourceReader {
public:
    explicit SourceFile(std::string path);
    ~SourceFile() override;
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    const std::string& path() const override { return Path; }
    std::uint64_t size() const override { return Size; }
    std::size_t read(std::uint8_t* buffer, std::size_t n) override;

private:
    std::string Path;
    int Fd = -1;
    std::uint64_t Size = 0;
};

} // namespace korvath
