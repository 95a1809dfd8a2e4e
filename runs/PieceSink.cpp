/*
 * Passes a stream's bytes to the current piece's sink and, when a packet's time stamp makes the
 * watch report a jump, closes that sink and carries on in one the opener supplies. Given counts
 * the stream's bytes over all pieces, trimmed ones too; the watch and the room asked for a new
 * piece both work from it.
 */
#include "PieceSink.h"

namespace korvath::runs {

PieceSink::PieceSink(std::string path, std::unique_ptr<ByteSink> first, Opener open, RunTimeLine& run, bool video,
                     bool trimOverlaps)
    : Current(std::move(first)), Open(std::move(open)), Run(run), Watch(run, video), TrimOverlaps(trimOverlaps) {
    Pieces.emplace_back().Path = std::move(path);
}

void PieceSink::write(const std::uint8_t* data, std::size_t n) {
    Current->write(data, n);
    Pieces.back().Bytes += n;
    Given += n;
}

void PieceSink::writeHeld(const std::uint8_t* data, std::size_t n) {
    Current->writeHeld(data, n);
    Pieces.back().Bytes += n;
    Given += n;
}

void PieceSink::reserve(std::uint64_t bytes) {
    Room = bytes;
    Current->reserve(bytes > Given ? bytes - Given : 0);
}

void PieceSink::lpcmFormat(const LpcmDetails& format) {
    Lpcm = format;
    Current->lpcmFormat(format);
}

void PieceSink::payload(const std::uint8_t* data, std::size_t n, const StreamKey& stream, const PacketTimes& times) {
    if (times.Pts) {
        if (const std::optional<TimeLineJump> jump = Watch.feed(*times.Pts, Given)) {
            // The bytes held so far are still valid: the piece that ends writes them out now.
            Current->close();
            auto [path, next] = Open(Pieces.size() + 1, *jump);
            Done.push_back(std::move(Current));
            Current = std::move(next);
            if (Lpcm) Current->lpcmFormat(*Lpcm);
            if (Room > Given) Current->reserve(Room - Given);
            OutputPiece& piece = Pieces.emplace_back();
            piece.Path = std::move(path);
            piece.FirstPts = *times.Pts;
            piece.Jump = jump->Placed;
            piece.VideoShift = Run.VideoShift;
            piece.AtJoin = jump->AtJoin;
            // An overlap is a negative Placed: at -500, with a first stamp of 10000, packets are
            // dropped until a stamp reaches 10500.
            if (TrimOverlaps && jump->Placed < Ticks()) TrimUntil = *times.Pts + -jump->Placed;
        }
        if (TrimUntil && *times.Pts - *TrimUntil >= Ticks()) {
            OutputPiece& piece = Pieces.back();
            // FirstPts still holds the stamp at the jump, so the length left out must be taken
            // before FirstPts moves to the first packet kept.
            piece.Trimmed = *times.Pts - *piece.FirstPts;
            piece.FirstPts = *times.Pts;
            TrimUntil.reset();
        }
        if (!Pieces.back().FirstPts) Pieces.back().FirstPts = *times.Pts;
    }
    // A packet without a time stamp goes the way of the one before it, so it is dropped while the
    // trim lasts.
    if (TrimUntil) { // inside the overlap
        Pieces.back().TrimmedBytes += n;
        Given += n;
        return;
    }
    Current->payload(data, n, stream, times);
    Pieces.back().Bytes += n;
    Given += n;
}

} // namespace korvath::runs
