#pragma once
// A title written as a Matroska file in one pass, through libavformat's Matroska muxer: the tracks
// are declared up front, then each payload chunk is handed over with the time stamps of the packet
// it came from; it is cut into frames (FrameCutter, LpcmFrames, SubpictureFrames), each frame is
// timed on the title's time line (TitleTimeLine: gaps kept, overlaps trimmed, time stamps that
// start afresh placed where the title says) and muxed. The file starts at the earliest frame, so
// audio that starts before the video keeps every frame: the video's delay is its first block's
// time.
//
// Frames are held until every track's format is known (a stream's headers; the declared
// properties for one that has not begun) and the file's start is found, at most HoldLimit of the
// title; then the header is written. Errors are MuxError with the file's name and the reason (libav
// prints nothing: its log is turned off); the file is written to the path given, and after an
// error it is left as far as it got.

#include "TitleTimeLine.h"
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

struct TrackTally {
    std::uint64_t Frames = 0;  // written
    std::uint64_t Dropped = 0; // without a time (before the first stamped one), trimmed or going back
    std::optional<Ticks> First; // its first frame on the title's clock (TitleTimeLine's), and the part
    std::size_t FirstPart = 0;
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
    // first video time stamp, without a call; a call before any payload sets its TitleEnd).
    void beginPart(const TitlePart& part);
    // About this many more bytes are to come (a stream's share of a part, as its demux run
    // estimates it): room for everything expected is reserved in the file ahead of the writing, a
    // refusal ignored. The file keeps only its written bytes.
    void expect(std::uint64_t bytes);
    // The payload that follows is the next file's, the part's streams going on in it.
    void joinFiles();
    // Where the title's time lines that start afresh inside a part begin (a DVD title's cells).
    void timeLinesStartAt(std::vector<Ticks> starts);
    // A chunk of track's payload; times are those of the packet it came from.
    void write(std::size_t track, const std::uint8_t* data, std::size_t size, const PacketTimes& times);
    // Writes what is held, the chapters and the index. Throws MuxError.
    void finish();

    TrackTally tally(std::size_t track) const;
    // What the joins and jumps of the time stamps did, on the title's clock.
    const std::vector<TimeLineEvent>& timeLineEvents() const;
    // Where the title's 0 lies in the file: how far the earliest frame plays before it.
    Ticks lead() const;

private:
    struct State;
    std::unique_ptr<State> S;
};

} // namespace korvath::mux
