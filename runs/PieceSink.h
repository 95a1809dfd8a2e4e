#pragma once
// A stream's output written in pieces: where the stream's time line jumps (TimeLineJumps), the
// piece being written ends and the next begins in a file of its own, so each piece can be placed
// at its own time stamps. The first piece is the output itself; piece N (from 2) is named by the
// opener. A stream whose time line never jumps gives the one file a plain output would.

#include "LpcmHeader.h"
#include "OutputFile.h"
#include "RunSummary.h"
#include "TimeLineJumps.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvath::runs {

class PieceSink final : public ByteSink {
public:
    // Opens piece N (from 2) after `jump`, returning its path and its writer.
    using Opener = std::function<std::pair<std::string, std::unique_ptr<ByteSink>>(std::size_t piece, const TimeLineJump& jump)>;

    // trimOverlaps: after an overlap, a piece leaves out its packets that fall before the piece
    // before ends (as mkvmerge would otherwise show both over the overlap).
    PieceSink(std::string path, std::unique_ptr<ByteSink> first, Opener open, RunTimeLine& run, bool video,
              bool trimOverlaps = false);

    void write(const std::uint8_t* data, std::size_t n) override;
    void writeHeld(const std::uint8_t* data, std::size_t n) override;
    void payload(const std::uint8_t* data, std::size_t n, const StreamKey& stream, const PacketTimes& times) override;
    void release() override { Current->release(); }
    void lpcmFormat(const LpcmDetails& format) override;
    void close() override { Current->close(); }
    // Room for the whole stream; each new piece sets aside what the pieces before did not take.
    void reserve(std::uint64_t bytes) override;

    // Every piece so far, the first one too, with the bytes each was given.
    const std::vector<OutputPiece>& pieces() const { return Pieces; }

private:
    std::unique_ptr<ByteSink> Current;
    std::vector<std::unique_ptr<ByteSink>> Done; // earlier pieces, closed
    std::vector<OutputPiece> Pieces;
    Opener Open;
    RunTimeLine& Run;
    TimeLineWatch Watch;
    std::optional<LpcmDetails> Lpcm; // handed on to each new piece
    std::uint64_t Given = 0;         // bytes, every piece's
    std::uint64_t Room = 0;          // reserved for the whole stream
    const bool TrimOverlaps;
    std::optional<Pts32> TrimUntil;  // while an overlap is taken out: where the piece before ends
};

} // namespace korvath::runs
