#include "SyntheticEvo.h"

#include "EvoPackets.h"
#include "FastRandom.h"
#include "SubpictureUnits.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace korvath::bench {
namespace {

constexpr double FrameRate = 24000.0 / 1001.0;
constexpr std::uint32_t ShortestFrame = 30000;
constexpr std::uint32_t LongestFrame = 50000;
constexpr double VideoShare = SyntheticStreams[0].Share;
// The mux rate follows from the video: ~40 KB frames at 23.976 fps are 85% of the bytes.
constexpr double BytesPerSecond = (ShortestFrame + LongestFrame) / 2.0 * FrameRate / VideoShare;
constexpr std::uint64_t StartPts = 90000; // one second
constexpr int GopFrames = 24;
constexpr std::size_t NavigationPciBytes = 980;
constexpr std::size_t BufferPacks = 4096; // 8 MiB per write

// VC-1 Advanced Profile sequence header: level 3, 4:2:0, 1920x1080, pulldown, display extension
// 1920x1080, square samples, 24000/1001 frames per second.
constexpr std::uint8_t SequenceHeader[] = {0x00, 0x00, 0x01, 0x0F, 0xDB, 0xFE, 0x3B, 0xF2, 0x1B,
                                           0x8A, 0x3B, 0xF8, 0x86, 0xF1, 0x80, 0x48, 0x80};
// Entry point: closed entry, loop filter, no coded size of its own.
constexpr std::uint8_t EntryPoint[] = {0x00, 0x00, 0x01, 0x0E, 0x58, 0xE0, 0x80};
constexpr std::uint8_t FrameStart[] = {0x00, 0x00, 0x01, 0x0D};

// Dolby frames: fixed header bytes, random rest.
struct AudioFraming {
    std::size_t FrameBytes;
    std::size_t HeaderBytes;
    std::uint8_t Header[8];
};
// E-AC-3: frmsiz 383 (768 bytes), 48 kHz, 6 blocks, 3/2 with LFE, bsid 16.
constexpr AudioFraming DolbyDigitalPlusFraming{768, 6, {0x0B, 0x77, 0x01, 0x7F, 0x3F, 0x80}};
// AC-3: 448 kbit/s at 48 kHz (frmsizecod 30, 1792 bytes), bsid 8, 3/2.
constexpr AudioFraming DolbyDigitalFraming{1792, 7, {0x0B, 0x77, 0x5A, 0x5A, 0x1E, 0x40, 0xE0}};

constexpr std::size_t DolbySubHeaderBytes = 4; // sub_stream_id, frame count, first access unit
constexpr std::size_t LpcmSubHeaderBytes = 7;  // ... and emphasis/frame, format, dynamic range
constexpr std::uint8_t LpcmFormat = 0x01;      // 16 bits, 48 kHz, 2 channels
constexpr std::size_t SubpictureRecordHeader = 10;
constexpr std::size_t PackRoom = PackSize - PackHeaderSize;

// Breaks every 00 00 01 in payload[from, n) as VC-1's emulation prevention keeps it out of real
// streams, so the only start codes are the ones written on purpose. The payload counts as
// preceded by zero bytes, as the frame counter sees each chunk.
void breakStartCodes(std::uint8_t* payload, std::size_t n, std::size_t from) {
    std::size_t i = from;
    while (i < n) {
        const void* hit = std::memchr(payload + i, 0x01, n - i);
        if (hit == nullptr) return;
        const std::size_t j = static_cast<const std::uint8_t*>(hit) - payload;
        const bool zeroBefore = j < 1 || payload[j - 1] == 0;
        const bool zeroTwoBefore = j < 2 || payload[j - 2] == 0;
        if (zeroBefore && zeroTwoBefore) payload[j] = 0x03;
        i = j + 1;
    }
}

struct Cursor {
    std::uint64_t Packs = 0;
    std::uint64_t EsBytes = 0;
    std::uint32_t Units = 0;     // VC-1 frames or subpicture units begun
    std::uint32_t UnitLeft = 0;  // bytes of the current one still to come
    std::uint32_t UnitSize = 0;
    const std::vector<std::uint8_t>* Unit = nullptr; // the subpicture unit being written
    std::uint32_t WholeUnits = 0;                   // subpicture units written to their end
};

class EvoComposer {
public:
    EvoComposer(std::uint64_t seed, bool payloadFilled) : Sizes(seed), PayloadFilled(payloadFilled) {}

    // Composes pack number index at pack, whose bytes are already random when payloadFilled.
    void composePack(std::uint8_t* pack, std::uint64_t index) {
        const std::size_t stream = index == 0 ? navigationIndex() : pickStream();
        Cursor& cursor = Cursors[stream];
        const SyntheticStream& def = SyntheticStreams[stream];
        std::uint8_t* p = putPackHeader(pack, scrOf(index), muxRate());
        switch (def.Kind) {
        case SyntheticKind::Vc1: composeVideo(p, def, cursor); break;
        case SyntheticKind::DolbyDigitalPlus: composeAudio(p, def, cursor, &DolbyDigitalPlusFraming); break;
        case SyntheticKind::DolbyDigital: composeAudio(p, def, cursor, &DolbyDigitalFraming); break;
        case SyntheticKind::Lpcm: composeAudio(p, def, cursor, nullptr); break;
        case SyntheticKind::Subpicture: composeSubpicture(p, def, cursor); break;
        case SyntheticKind::Navigation: composeNavigation(p); break;
        case SyntheticKind::Padding: putPaddingPacket(p, PackRoom); break;
        }
        ++cursor.Packs;
        ++Summary.Packs;
        Summary.Bytes += PackSize;
        Summary.Streams[stream].Packs = cursor.Packs;
        Summary.Streams[stream].ExpectedOutputBytes += Written;
        Summary.Streams[stream].WholeUnits = cursor.WholeUnits;
        Written = 0;
    }

    EvoSummary Summary;

private:
    static std::uint64_t scrOf(std::uint64_t index) {
        return static_cast<std::uint64_t>(static_cast<double>(index) * PackSize * 90000.0 / BytesPerSecond);
    }
    static std::uint32_t muxRate() { return static_cast<std::uint32_t>(std::ceil(BytesPerSecond / 50.0)); }

    static std::size_t navigationIndex() {
        for (std::size_t i = 0; i < SyntheticStreams.size(); ++i)
            if (SyntheticStreams[i].Kind == SyntheticKind::Navigation) return i;
        return 0;
    }

    // The stream furthest behind its share of the packs so far.
    std::size_t pickStream() const {
        std::size_t best = 0;
        double bestKey = 0;
        for (std::size_t i = 0; i < SyntheticStreams.size(); ++i) {
            const double key = static_cast<double>(Cursors[i].Packs) / SyntheticStreams[i].Share;
            if (i == 0 || key < bestKey) {
                best = i;
                bestKey = key;
            }
        }
        return best;
    }

    // A stream's own clock: its packs so far at its share of the mux rate.
    static std::uint64_t ptsOf(const SyntheticStream& def, const Cursor& cursor) {
        const double seconds = static_cast<double>(cursor.Packs) * PackSize / (def.Share * BytesPerSecond);
        return StartPts + static_cast<std::uint64_t>(seconds * 90000.0);
    }

    // A packet that leaves gap bytes of the pack unused: stuffing in its header when the gap
    // is too small for a padding packet.
    static std::size_t stuffingFor(std::size_t gap) { return gap > 0 && gap < MinPaddingPacket ? gap : 0; }
    static void padRest(std::uint8_t* p, std::size_t gap) {
        if (gap >= MinPaddingPacket) putPaddingPacket(p, gap);
    }

    void composeVideo(std::uint8_t* p, const SyntheticStream& def, Cursor& cursor) {
        const bool frameStart = cursor.UnitLeft == 0;
        std::uint32_t frame = 0;
        PesHeader header{ExtendedStreamId, {}, {}, def.Code, 0};
        if (frameStart) {
            frame = cursor.Units++;
            cursor.UnitSize = cursor.UnitLeft = Sizes.between(ShortestFrame, LongestFrame);
            const std::uint64_t dts = StartPts + frame * 15015ull / 4; // 90000 / (24000/1001)
            header.Pts = dts + 3754;
            header.Dts = dts;
            ++Summary.VideoFrames;
        }
        const std::size_t room = PackRoom - pesHeaderSize(header);
        const std::size_t n = std::min<std::size_t>(room, cursor.UnitLeft);
        header.Stuffing = stuffingFor(room - n);
        std::uint8_t* payload = putPesHeader(p, header, n);
        std::size_t written = 0;
        if (frameStart) {
            auto put = [&](const std::uint8_t* bytes, std::size_t size) {
                std::memcpy(payload + written, bytes, size);
                written += size;
            };
            if (frame % GopFrames == 0) {
                put(SequenceHeader, sizeof SequenceHeader);
                put(EntryPoint, sizeof EntryPoint);
            }
            put(FrameStart, sizeof FrameStart);
        }
        if (PayloadFilled) breakStartCodes(payload, n, written);
        cursor.UnitLeft -= static_cast<std::uint32_t>(n);
        cursor.EsBytes += n;
        Written = n;
        padRest(payload + n, room - header.Stuffing - n);
    }

    void composeAudio(std::uint8_t* p, const SyntheticStream& def, Cursor& cursor, const AudioFraming* framing) {
        const PesHeader header{PrivateStream1, ptsOf(def, cursor), {}, {}, 0};
        const std::size_t room = PackRoom - pesHeaderSize(header);
        const std::size_t subHeader = framing ? DolbySubHeaderBytes : LpcmSubHeaderBytes;
        const std::size_t n = room - subHeader;
        std::uint8_t* sub = putPesHeader(p, header, room);
        std::uint8_t* payload = sub + subHeader;
        sub[0] = def.Code;
        sub[1] = 1;
        sub[2] = 0;
        sub[3] = 1;
        if (framing) {
            const std::uint64_t first = cursor.EsBytes;
            const std::size_t toNextFrame = (framing->FrameBytes - first % framing->FrameBytes) % framing->FrameBytes;
            const std::size_t framesBegun =
                toNextFrame < n ? (n - toNextFrame + framing->FrameBytes - 1) / framing->FrameBytes : 0;
            sub[1] = static_cast<std::uint8_t>(framesBegun);
            sub[2] = static_cast<std::uint8_t>((toNextFrame + 1) >> 8);
            sub[3] = static_cast<std::uint8_t>(toNextFrame + 1);
            // Frame headers, including one cut by the end of the previous packet.
            for (std::uint64_t frame = first - first % framing->FrameBytes; frame < first + n; frame += framing->FrameBytes)
                for (std::size_t k = 0; k < framing->HeaderBytes; ++k)
                    if (frame + k >= first && frame + k < first + n) payload[frame + k - first] = framing->Header[k];
        } else {
            sub[4] = 0x00;
            sub[5] = LpcmFormat;
            sub[6] = 0x80;
        }
        cursor.EsBytes += n;
        Written = n;
    }

    // Whole valid units from the pool (2-bit on the first stream, 8-bit on the second), so that a
    // converting pass decodes every one.
    void composeSubpicture(std::uint8_t* p, const SyntheticStream& def, Cursor& cursor) {
        const bool unitStart = cursor.UnitLeft == 0;
        PesHeader header{PrivateStream1, {}, {}, {}, 0};
        if (unitStart) {
            const auto& pool = subpictureUnits(def.Slot == 0 ? SubpictureLayout::Dvd2Bit : SubpictureLayout::HdDvd8Bit);
            cursor.Unit = &pool[Sizes.between(0, static_cast<std::uint32_t>(pool.size() - 1))];
            ++cursor.Units;
            cursor.UnitSize = cursor.UnitLeft = static_cast<std::uint32_t>(cursor.Unit->size());
            header.Pts = ptsOf(def, cursor);
        }
        const std::size_t room = PackRoom - pesHeaderSize(header) - 1;
        const std::size_t n = std::min<std::size_t>(room, cursor.UnitLeft);
        header.Stuffing = stuffingFor(room - n);
        std::uint8_t* sub = putPesHeader(p, header, 1 + n);
        sub[0] = def.Code;
        std::uint8_t* payload = sub + 1;
        std::memcpy(payload, cursor.Unit->data() + (cursor.UnitSize - cursor.UnitLeft), n);
        cursor.UnitLeft -= static_cast<std::uint32_t>(n);
        if (cursor.UnitLeft == 0) ++cursor.WholeUnits;
        cursor.EsBytes += n;
        Written = n + (unitStart ? SubpictureRecordHeader : 0);
        padRest(payload + n, room - header.Stuffing - n);
    }

    static void composeNavigation(std::uint8_t* p) {
        std::uint8_t* const end = p + PackRoom;
        p = putSystemHeader(p, muxRate(), 4, 1);
        p = putNavigationPacket(p, NavigationPciBytes, 0x00);
        putNavigationPacket(p, static_cast<std::size_t>(end - p), 0x01);
    }

    FastRandom Sizes;
    bool PayloadFilled;
    std::array<Cursor, SyntheticStreams.size()> Cursors{};
    std::size_t Written = 0;
};

[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " \"" + path + "\": " + std::strerror(errno));
}

void writeAll(int fd, const std::uint8_t* data, std::size_t n, const std::string& path) {
    while (n > 0) {
        const ssize_t done = ::write(fd, data, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) fail("Cannot write", path);
        data += done;
        n -= static_cast<std::size_t>(done);
    }
}

} // namespace

EvoSummary writeSyntheticEvo(const std::string& path, std::uint64_t bytes, std::uint64_t seed) {
    const std::uint64_t packs = std::max<std::uint64_t>(1, bytes / PackSize);
    EvoComposer composer(seed, !path.empty());
    if (path.empty()) {
        std::vector<std::uint8_t> scratch(PackSize);
        for (std::uint64_t i = 0; i < packs; ++i) composer.composePack(scratch.data(), i);
        return composer.Summary;
    }

    const std::string partial = path + ".partial";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("Cannot create", partial);
    try {
        FastRandom payload(seed ^ 0x5061796C6F6164ull);
        std::vector<std::uint8_t> buffer(BufferPacks * PackSize);
        for (std::uint64_t done = 0; done < packs;) {
            const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(BufferPacks, packs - done));
            payload.fill(buffer.data(), count * PackSize);
            for (std::size_t k = 0; k < count; ++k) composer.composePack(buffer.data() + k * PackSize, done + k);
            writeAll(fd, buffer.data(), count * PackSize, partial);
            done += count;
        }
        // Written back now, so the measurements that follow do not share the disk with it.
        if (::fdatasync(fd) != 0) fail("Cannot write", partial);
    } catch (...) {
        ::close(fd);
        ::unlink(partial.c_str());
        throw;
    }
    if (::close(fd) != 0) fail("Cannot write", partial);
    if (::rename(partial.c_str(), path.c_str()) != 0) fail("Cannot rename", partial);
    return composer.Summary;
}

} // namespace korvath::bench
