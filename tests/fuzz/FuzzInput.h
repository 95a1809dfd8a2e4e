#pragma once
// How a fuzz target of the engine reads its input: the first byte chooses the run's options and
// how the source misbehaves, the rest is the file. Seeds put a chosen byte before a file.

#include "PsBuilder.h"
#include "SourceFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace korvath::fuzz {

struct FuzzInput {
    bool Details = true;
    bool CountFrames = true;
    // Each read returns at most this many bytes (0: as many as asked), so the block reader meets
    // short reads at every offset.
    std::size_t ReadChunk = 0;
    // The source fails its read at the middle of the file, or an output fails its write after
    // half as many bytes.
    bool FailRead = false;
    bool FailWrite = false;
    const std::uint8_t* File = nullptr;
    std::size_t FileSize = 0;

    static FuzzInput parse(const std::uint8_t* data, std::size_t size);
    // The byte that parse() reads back as these options.
    static std::uint8_t optionsByte(bool details, bool countFrames, std::size_t readChunkCode = 0,
                                    bool failRead = false, bool failWrite = false);
};

// A source over the fuzz input that serves reads in chunks and can fail one.
class FuzzSource final : public SourceReader {
public:
    explicit FuzzSource(const FuzzInput& input);

    const std::string& path() const override { return Path; }
    std::uint64_t size() const override { return Input.FileSize; }
    std::size_t read(std::uint8_t* buffer, std::size_t n) override;

private:
    const FuzzInput& Input;
    std::string Path = "fuzz.evo";
    std::size_t Position = 0;
    std::optional<std::size_t> FailAt;
};

} // namespace korvath::fuzz
