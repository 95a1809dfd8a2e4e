#pragma once
// Where the demux pass writes payload. Every write either takes all its bytes or throws the
// FileError (Write) that ends the pass.

#include "NativeFile.h"
#include "Ticks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvath {

struct LpcmDetails;
struct StreamKey;

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(const std::uint8_t* data, std::size_t n) = 0;
    // Bytes that stay valid and unchanged until the next release(): a sink may keep a reference
    // and write them later, saving a copy. The default takes them as write() does.
    virtual void writeHeld(const std::uint8_t* data, std::size_t n) { write(data, n); }
    // A payload chunk as the demux pass hands it on: held bytes (as writeHeld() takes them) of a
    // packet of `stream`, with that packet's time stamps where it carries them. A writer of an
    // elementary-stream file keeps no time: the default takes the bytes alone.
    virtual void payload(const std::uint8_t* data, std::size_t n, const StreamKey& /*stream*/,
                         const PacketTimes& /*times*/) {
        writeHeld(data, n);
    }
    // The bytes given to writeHeld() are about to be reused: write or copy them now.
    virtual void release() {}
    // The chunks that follow are LPCM samples of this format: a sink may convert them.
    virtual void lpcmFormat(const LpcmDetails& /*format*/) {}
    // The end of the output: everything is written, and a failure is thrown.
    virtual void close() {}
    // About this many bytes are coming: a file may set room aside for them (NativeFile::
    // reserveSpace). Only a hint; refused or wrong, it changes nothing that is written.
    virtual void reserve(std::uint64_t /*bytes*/) {}
};

// An elementary-stream output on disk, written through a buffer of its own. The file is created
// (or emptied) at construction and held for this writer alone until it is closed (a lock; on
// Windows, the sharing mode), so two writers never share an output. A write error found when
// the buffer is flushed, up to and including close(), is thrown as that output's FileError (Write).
class OutputFile final : public ByteSink {
public:
    static constexpr std::size_t DefaultBufferSize = 1 << 20;

    // Throws FileError (Create); a lock held elsewhere reads "already in use by another writer".
    explicit OutputFile(std::string path, std::size_t bufferSize = DefaultBufferSize);
    ~OutputFile() override; // closes without reporting; call close() to learn of errors
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const std::uint8_t* data, std::size_t n) override;
    void writeHeld(const std::uint8_t* data, std::size_t n) override;
    void payload(const std::uint8_t* data, std::size_t n, const StreamKey& /*stream*/,
                 const PacketTimes& /*times*/) override {
        OutputFile::writeHeld(data, n);
    }
    void release() override;
    void flush();
    // Writes what is pending, then n bytes at offset (a header patched once the size is known);
    // later writes go on at the end of what was written before.
    void writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t n);
    void close() override;
    void reserve(std::uint64_t bytes) override { File.reserveSpace(bytes); }
    // Bytes that have reached the file.
    std::uint64_t bytesWritten() const { return File.appended(); }

    const std::string& path() const { return Path; }
    bool isOpen() const { return File.isOpen(); }

private:
    void append(const std::uint8_t* data, std::size_t n);
    void writeThrough(const std::uint8_t* data, std::size_t n);

    std::string Path;
    NativeFile File;
    // What is waiting to be written, in order: pieces of Buffer and held bytes of the caller.
    std::vector<WritePiece> Pending;
    std::size_t HeldBytes = 0;
    std::unique_ptr<std::uint8_t[]> Buffer;
    std::size_t Capacity;
    std::size_t Used = 0;
};

} // namespace korvath
