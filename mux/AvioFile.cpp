#include "AvioFile.h"

#include "FileError.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstdio>
#include <new>

namespace korvath::mux {

namespace {

// The context's own buffer holds the muxer's byte-by-byte writes (element IDs and sizes); its
// avio_write of a stretch comes straight to take().
constexpr int ContextBufferSize = 4 << 10;

} // namespace

AvioFile::AvioFile(const std::string& path, std::uint64_t reserveBytes) : File(NativeFile::createForWriting(path)) {
    if (reserveBytes > 0) File.reserveSpace(reserveBytes);
    auto* buffer = static_cast<unsigned char*>(av_malloc(ContextBufferSize));
    if (buffer)
        Context = avio_alloc_context(buffer, ContextBufferSize, 1, this, nullptr, &AvioFile::writeFromMuxer,
                                     &AvioFile::seekFromMuxer);
    if (!Context) {
        av_free(buffer);
        throw std::bad_alloc();
    }
    Context->direct = 1;
    Gathered.reserve(GatherSize);
}

AvioFile::~AvioFile() {
    if (Context) {
        avio_flush(Context);
        av_freep(&Context->buffer);
        avio_context_free(&Context);
    }
    try {
        writeGathered();
    } catch (const std::exception&) {
        // Unreported, as the destructor's close is.
    }
}

int AvioFile::writeFromMuxer(void* opaque, std::uint8_t* data, int size) {
    auto& self = *static_cast<AvioFile*>(opaque);
    if (self.Error) return AVERROR(EIO);
    try {
        self.take(data, static_cast<std::size_t>(size));
    } catch (const FileError& error) {
        self.Error = std::current_exception();
        self.FailureReason = error.reason();
        return AVERROR(EIO);
    } catch (const std::bad_alloc&) {
        return AVERROR(ENOMEM);
    }
    return size;
}

std::int64_t AvioFile::seekFromMuxer(void* opaque, std::int64_t offset, int whence) {
    auto& self = *static_cast<AvioFile*>(opaque);
    const auto end = static_cast<std::int64_t>(self.End);
    if (whence & AVSEEK_SIZE) return end;
    std::int64_t to = -1;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: to = offset; break;
    case SEEK_CUR: to = static_cast<std::int64_t>(self.Position) + offset; break;
    case SEEK_END: to = end + offset; break;
    default: break;
    }
    // Bytes are written where others were or at the end: the file never has a hole.
    if (to < 0 || to > end) return AVERROR(EINVAL);
    self.Position = static_cast<std::uint64_t>(to);
    return to;
}

void AvioFile::take(const std::uint8_t* data, std::size_t size) {
    if (!Gathered.empty() && GatheredAt + Gathered.size() != Position) writeGathered(); // after a seek
    if (Gathered.size() + size <= GatherSize) {
        if (Gathered.empty()) GatheredAt = Position;
        Gathered.insert(Gathered.end(), data, data + size);
    } else if (Gathered.empty()) {
        put(Position, {{data, size}});
    } else {
        put(GatheredAt, {{Gathered.data(), Gathered.size()}, {data, size}});
        Gathered.clear();
    }
    Position += size;
    End = std::max(End, Position);
}

void AvioFile::writeGathered() {
    if (Gathered.empty() || Error) return;
    put(GatheredAt, {{Gathered.data(), Gathered.size()}});
    Gathered.clear();
}

void AvioFile::put(std::uint64_t offset, std::vector<WritePiece> pieces) {
    // Earlier bytes written again in place; what lies past the end appended (seeks past the end
    // are refused), so the file's end is always what write() has put into it.
    const std::uint64_t end = File.appended();
    auto first = pieces.begin();
    for (; first != pieces.end() && offset < end; ++first) {
        const auto again = static_cast<std::size_t>(std::min<std::uint64_t>(first->Size, end - offset));
        File.writeAt(offset, first->Data, again);
        offset += again;
        if (again < first->Size) {
            first->Data += again;
            first->Size -= again;
            break;
        }
    }
    if (first != pieces.end()) File.write({&*first, static_cast<std::size_t>(pieces.end() - first)});
}

void AvioFile::close() {
    if (!Context) return;
    avio_flush(Context);
    av_freep(&Context->buffer);
    avio_context_free(&Context);
    writeGathered();
    if (Error) std::rethrow_exception(Error);
    File.close(); // gives back the room left over
}

} // namespace korvath::mux
