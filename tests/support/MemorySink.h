#pragma once
// An output that keeps what is written to it, and may fail like a full disk after a number of
// bytes (with the FileError (Write) a real output throws).

#include "OutputFile.h"
#include "PsBuilder.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace korvath::test {

class MemorySink final : public ByteSink {
public:
    explicit MemorySink(std::string path = "memory.out") : Path(std::move(path)) {}

    // Writes that would take the total past limit keep the bytes up to it and then throw.
    void failAfter(std::size_t limit) { Limit = limit; }

    void write(const std::uint8_t* data, std::size_t n) override;

    Bytes Data;
    std::vector<std::size_t> WriteSizes; // one entry per write call, failed ones included

private:
    std::string Path;
    std::optional<std::size_t> Limit;
};

} // namespace korvath::test
