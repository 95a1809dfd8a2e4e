/*
 * Builds small program streams in memory, one packet to a pack, and keeps a copy of each stream's
 * payload so that a test can compare a demuxed stream with what went in. Every public packet
 * method ends in frames() or onePack(), which append to the builder and to the payload map
 * together, so packets lie in the file in the order of the calls. The rest serves tests that need
 * a large file on little disk space, a count of open descriptors or the system's own error text.
 */
#include "EvoFixture.h"

#include "TempFolder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace korvath::test {

namespace {

// Payload bytes from 0x40 up: never a zero, so never part of a start code.
Bytes filler(std::size_t size, std::uint8_t seed) {
    // The pattern runs through 0x40-0x7F and repeats every 64 bytes. The seed sets where it
    // starts: 0x81 begins at 0x41. Seeds a multiple of 64 apart, such as 0x80 and 0xC0, give the
    // same bytes.
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(0x40 + (seed + i) % 0x40);
    return out;
}

std::uint8_t frameStartCode(std::uint8_t code, bool extension) {
    if (extension) return 0x0D;                // VC-1 frame
    return code >= 0xE2 ? 0x09 : 0x00;          // H.264 access unit delimiter, MPEG-2 picture
}

} // namespace

// Splits the frames over packets: 450 frames become packets of 200, 200 and 50. For VC-1 code is
// the stream id extension, otherwise the stream id itself, and the payload key is chosen to match.
EvoFixture& EvoFixture::frames(std::uint8_t code, int frames, std::uint64_t pts, bool extension) {
    const std::uint8_t startCode = frameStartCode(code, extension);
    const std::uint32_t key = extension ? vc1Key(code) : code;
    bool first = true;
    // Testing first as well gives a call with 0 frames one packet, with a time stamp and an empty
    // payload.
    for (int done = 0; done < frames || first;) {
        const int here = std::min(FramesPerPacket, frames - done);
        Bytes payload;
        for (int i = 0; i < here; ++i) {
            // Eight bytes, as FrameBytes says. The last one varies with the frame's place in its
            // packet and stays within 0x40-0x7F, so it cannot begin another start code.
            const Bytes body = {0x00, 0x00, 0x01, startCode, 0x51, 0x52, 0x53, static_cast<std::uint8_t>(0x40 + i % 0x40)};
            payload.insert(payload.end(), body.begin(), body.end());
        }
        // The decoding time lies 3600 ticks before the PTS, 40 ms at 90 kHz. The values are
        // unsigned, so a PTS of 3600 or less gets 0 instead of wrapping round.
        const TimeStamp stamp = first ? TimeStamp{PtsDts{pts, pts > 3600 ? pts - 3600 : 0}} : TimeStamp{NoPts{}};
        Builder.packHeader();
        if (extension) Builder.vc1(code, payload, stamp);
        else Builder.pes(code, payload, stamp);
        Builder.fillPack();
        // Indexing creates the entry on first use; payload() reads with at() and throws for a key
        // that was never added.
        Bytes& all = Payloads[key];
        all.insert(all.end(), payload.begin(), payload.end());
        done += here;
        first = false;
    }
    return *this;
}

EvoFixture& EvoFixture::vc1(std::uint8_t extension, int count, std::uint64_t pts) {
    return frames(extension, count, pts, true);
}

EvoFixture& EvoFixture::video(std::uint8_t streamId, int count, std::uint64_t pts) {
    return frames(streamId, count, pts, false);
}

// One pack holding the packet that packet() builds, whose payload is kept under key.
EvoFixture& EvoFixture::onePack(std::uint32_t key, const Bytes& payload, const std::function<void()>& packet) {
    // The packet must go between the header and the fill, which completes the pack. The callback
    // runs before this method returns, so callers may capture their locals by reference.
    Builder.packHeader();
    packet();
    Builder.fillPack();
    Bytes& all = Payloads[key];
    all.insert(all.end(), payload.begin(), payload.end());
    return *this;
}

EvoFixture& EvoFixture::audio(std::uint8_t subStreamId, std::uint64_t pts, std::size_t payloadSize,
                              const AudioHeader& header) {
    const Bytes payload = filler(payloadSize, subStreamId);
    return onePack(privateKey(subStreamId), payload,
                   [&] { Builder.privateAudio(subStreamId, payload, Pts{pts}, header); });
}

EvoFixture& EvoFixture::mpegAudio(std::uint8_t streamId, std::uint64_t pts, std::size_t payloadSize) {
    const Bytes payload = filler(payloadSize, streamId);
    return onePack(streamId, payload, [&] { Builder.pes(streamId, payload, Pts{pts}); });
}

EvoFixture& EvoFixture::subpicture(std::uint8_t subStreamId, std::uint64_t pts, std::size_t size) {
    return subpicture(subStreamId, pts, filler(size, subStreamId));
}

EvoFixture& EvoFixture::subpicture(std::uint8_t subStreamId, std::uint64_t pts, const Bytes& unit) {
    return onePack(privateKey(subStreamId), unit, [&] { Builder.subpicture(subStreamId, unit, Pts{pts}); });
}

void EvoFixture::write(const std::filesystem::path& path) const {
    writeFile(path, bytes());
}

namespace {

// A file written at offsets, whose skipped stretches stay holes.
class HoleyFile {
public:
#ifdef _WIN32
    explicit HoleyFile(const std::filesystem::path& path)
        : Out(path, std::ios::binary | std::ios::out | std::ios::trunc), Path(path) {}
    // A failed write leaves the stream in its error state, so later calls return false too.
    bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t n) {
        Out.seekp(static_cast<std::streamoff>(offset));
        Out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
        return static_cast<bool>(Out);
    }
    // Closing first brings the buffered bytes to disk before the size is set. No writeAt() can
    // follow, so this has to be the last step.
    bool resize(std::uint64_t size) {
        Out.close();
        std::error_code error;
        std::filesystem::resize_file(Path, size, error);
        return !error;
    }
    bool isOpen() const { return Out.is_open(); }

private:
    std::ofstream Out;
    std::filesystem::path Path;
#else
    explicit HoleyFile(const std::filesystem::path& path)
        : Fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
    ~HoleyFile() {
        if (Fd >= 0) ::close(Fd);
    }
    // A short write counts as a failure. An empty head asks for 0 bytes and gets 0, which is a
    // success.
    bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t n) {
        return ::pwrite(Fd, data, n, static_cast<off_t>(offset)) == static_cast<ssize_t>(n);
    }
    bool resize(std::uint64_t size) { return ::ftruncate(Fd, static_cast<off_t>(size)) == 0; }
    bool isOpen() const { return Fd >= 0; }

private:
    int Fd;
#endif
};

// Padding packets of the greatest length across [from, to); a rest too short for a header
// stays zeros.
bool padHole(HoleyFile& file, std::uint64_t from, std::uint64_t to) {
    // The length field has 16 bits and leaves out the 6 header bytes, so one packet spans at most
    // 65541 bytes. From 0 to 70000, the first body is 65535 and the second 70000 - 65541 - 6 =
    // 4453, stored as 0x11 0x65.
    constexpr std::uint64_t HeaderSize = 6, MaxBody = 0xFFFF;
    // The first test guards the unsigned subtraction: to lies below from when padUpTo ends inside
    // the head or the tail.
    while (to > from && to - from >= HeaderSize) {
        const std::uint64_t body = std::min<std::uint64_t>(MaxBody, to - from - HeaderSize);
        const std::uint8_t header[HeaderSize] = {0x00, 0x00, 0x01, 0xBE, static_cast<std::uint8_t>(body >> 8),
                                                 static_cast<std::uint8_t>(body)};
        if (!file.writeAt(from, header, HeaderSize)) return false;
        // Only the header is written; the body is skipped and reads back as zeros.
        from += HeaderSize + body;
    }
    return true;
}

} // namespace

void writeSparse(const std::filesystem::path& path, const Bytes& head, std::uint64_t size, const Bytes& tail,
                 std::uint64_t tailOffset, std::uint64_t padUpTo) {
    HoleyFile file(path);
    if (!file.isOpen()) throw std::runtime_error("cannot create " + path.string());
    bool ok = file.writeAt(0, head.data(), head.size());
    // Without a tail, tailOffset is ignored and a single hole runs from the head to the end.
    const std::uint64_t holeEnd = tail.empty() ? size : tailOffset;
    ok = ok && padHole(file, head.size(), std::min(holeEnd, padUpTo));
    if (!tail.empty()) ok = ok && padHole(file, tailOffset + tail.size(), std::min(size, padUpTo));
    if (!tail.empty()) ok = ok && file.writeAt(tailOffset, tail.data(), tail.size());
    // The last padding body was never written, so the file may still be shorter than size until
    // this call extends it. After a failure the steps left are skipped, and the file stays on disk
    // as it is.
    ok = ok && file.resize(size);
    if (!ok) throw std::runtime_error("cannot write " + path.string());
}

#ifdef _WIN32
int openDescriptors() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return static_cast<int>(count);
}
#else
int openDescriptors() {
    // Stays 0 when the folder cannot be opened.
    int count = 0;
    if (DIR* folder = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(folder))
            if (entry->d_name[0] != '.') ++count;
        ::closedir(folder);
        --count; // the listing's own descriptor
    }
    return count;
}
#endif

std::string folderOverFileReason() {
    // Provokes the error and returns its text, so that expected messages match the wording of the
    // platform the test runs on.
    const TempFolder scratch;
    writeFile(scratch.file("file"), {});
    std::error_code error;
    std::filesystem::create_directories(scratch.file("file"), error);
    return error.message();
}

} // namespace korvath::test
