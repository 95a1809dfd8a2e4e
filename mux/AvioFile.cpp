#include "AvioFile.h"

#include "FileError.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace korvath::mux {

namespace {

// The context's own buffer gathers the muxer's small writes (element headers); a long one (a
// whole cluster) goes straight to take().
constexpr int ContextBufferSize = 64 << 10;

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
    try {
        Writer = std::thread([this] { writeBehind(); });
    } catch (...) {
        av_freep(&Context->buffer);
        avio_context_free(&Context);
        throw;
    }
}

AvioFile::~AvioFile() {
    if (Writer.joinable()) {
        avio_flush(Context);
        handOver();
        stopWriting();
    }
    if (Context) {
        av_freep(&Context->buffer);
        avio_context_free(&Context);
    }
    File.releaseReservation();
}

int AvioFile::writeFromMuxer(void* opaque, std::uint8_t* data, int size) {
    auto& self = *static_cast<AvioFile*>(opaque);
    {
        const std::lock_guard<std::mutex> hold(self.Lock);
        if (self.Error) return AVERROR(EIO);
    }
    try {
        self.take(data, static_cast<std::size_t>(size));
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
    while (size > 0) {
        if (Filling && Filling->Offset + Filling->Length != Position) handOver(); // after a seek
        if (!Filling) {
            std::unique_lock<std::mutex> hold(Lock);
            Changed.wait(hold, [this] { return !Spare.empty() || Made < Pieces; });
            if (!Spare.empty()) {
                Filling = std::move(Spare.back());
                Spare.pop_back();
            } else {
                ++Made;
                hold.unlock();
                Filling = std::make_unique<Piece>();
                Filling->Data = std::make_unique<std::uint8_t[]>(PieceSize);
            }
            Filling->Length = 0;
            Filling->Offset = Position;
        }
        const std::size_t n = std::min(size, PieceSize - Filling->Length);
        std::memcpy(Filling->Data.get() + Filling->Length, data, n);
        Filling->Length += n;
        Position += n;
        End = std::max(End, Position);
        data += n;
        size -= n;
        if (Filling->Length == PieceSize) handOver();
    }
}

void AvioFile::handOver() {
    if (!Filling || Filling->Length == 0) return;
    {
        const std::lock_guard<std::mutex> hold(Lock);
        Full.push_back(std::move(Filling));
    }
    Changed.notify_all();
}

void AvioFile::writeBehind() {
    for (;;) {
        std::unique_ptr<Piece> piece;
        bool failed = false;
        {
            std::unique_lock<std::mutex> hold(Lock);
            Changed.wait(hold, [this] { return !Full.empty() || Closing; });
            if (Full.empty()) return;
            piece = std::move(Full.front());
            Full.pop_front();
            failed = Error != nullptr;
        }
        if (!failed) {
            try {
                put(*piece);
            } catch (const std::exception& error) {
                const auto* fileError = dynamic_cast<const FileError*>(&error);
                const std::lock_guard<std::mutex> hold(Lock);
                Error = std::current_exception();
                ErrorReason = fileError ? fileError->reason() : error.what();
            }
        }
        {
            const std::lock_guard<std::mutex> hold(Lock);
            Spare.push_back(std::move(piece));
        }
        Changed.notify_all();
    }
}

void AvioFile::put(const Piece& piece) {
    const std::uint8_t* data = piece.Data.get();
    std::size_t size = piece.Length;
    std::uint64_t at = piece.Offset;
    // Earlier bytes written again in place; what lies past the end appended, so the file's end
    // is always what write() has put into it.
    const std::uint64_t end = File.appended();
    if (at < end) {
        const std::size_t again = static_cast<std::size_t>(std::min<std::uint64_t>(size, end - at));
        File.writeAt(at, data, again);
        data += again;
        size -= again;
        at += again;
    }
    if (size == 0) return;
    const WritePiece rest{data, size};
    File.write({&rest, 1});
}

void AvioFile::stopWriting() {
    {
        const std::lock_guard<std::mutex> hold(Lock);
        Closing = true;
    }
    Changed.notify_all();
    Writer.join();
}

void AvioFile::close() {
    if (!Context) return;
    avio_flush(Context);
    handOver();
    stopWriting();
    av_freep(&Context->buffer);
    avio_context_free(&Context);
    if (Error) std::rethrow_exception(Error);
    File.releaseReservation();
    File.close();
}

std::string AvioFile::failure() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return ErrorReason;
}

} // namespace korvath::mux
