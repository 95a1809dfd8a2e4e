#pragma once
// A title written as a Matroska file in one pass, through libavformat's Matroska muxer: the tracks
// are declared up front, then each payload chunk is handed over with the time stamps of the packet
// it came from; it is cut into frames (FrameCutter, LpcmFrames, SubpictureFrames), each frame is
// timed on the title's time line and muxed.
//
// The time line: the first part's first video time stamp is 0 (a later part is placed where the
// title says, its own time stamps after that), and the file starts at the earliest frame, so audio
// that starts before the video keeps every frame. Gaps stay as the time stamps show them; a frame
// at or after a part's end (the next part's first frame) is trimmed, as is one that would play
// before its track's last one.
//
// Frames are held until every track's format is known (a stream's headers; the declared
// properties for one that has not begun) and the file's start is found, at most HoldLimit of the
// title; then the header is written. Errors are MuxError with the file's name and the reason (libav
// prints nothing: its log is turned off); the file is written to the path given, and after an
// error it is left as far as it got.

#include "TrackProperties.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvath::mux {

class MuxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a part of the title plays.
struct TitlePart {
    Ticks TitleStart;                 // where SourceStart plays on the title's time line
    std::optional<Pts32> SourceStart; // none: the part's first video time stamp (no video: its first)
    std::optional<Ticks> TitleEnd;    // frames from here on are trimmed; none: the part runs on
};

struct TrackTally {
    std::uint64_t Frames = 0;  // written
    std::uint64_t Dropped = 0; // without a time (before the first stamped one), trimmed or skipped
};

class MatroskaWriter {
public:
    static constexpr Ticks HoldLimit = Ticks(5 * TicksPerSecond);

    // Checks the tracks (LPCM needs its rate, channels and bits) and makes the muxer; the file
    // is created (never through a link) when the header is written. Throws MuxError.
    MatroskaWriter(std::string path, std::vector<TrackProperties> tracks, SegmentInfo segment);
    ~MatroskaWriter(); // without finish(): closes the file as far as it got
    MatroskaWriter(const MatroskaWriter&) = delete;
    MatroskaWriter& operator=(const MatroskaWriter&) = delete;

    // The payload that follows is a later part of the title (the first part starts at 0, on its
    // first video time stamp, without a call).
    void beginPart(const TitlePart& part);
    // About this many more bytes are to come (a stream's share of a part, as its demux run
    // estimates it): room for everything expected is reserved in the file ahead of the writing, a
    // refusal ignored. The file keeps only its written bytes.
    void expect(std::uint64_t bytes);
    // A chunk of track's payload; times are those of the packet it came from.
    void write(std::size_t track, const std::uint8_t* data, std::size_t size, const PacketTimes& times);
    // Writes what is held, the chapters and the index. Throws MuxError.
    void finish();

    const TrackTally& tally(std::size_t track) const;

private:
    struct State;
    std::unique_ptr<State> S;
};

} // namespace korvath::mux
