#pragma once
// One track's payload cut into the frames Matroska keeps as blocks. A chunk of payload comes with
// the time stamps of the packet that carried it; as in a program stream, they belong to the first
// frame that starts in that chunk, and a frame that starts in a chunk without them has none.

#include "Ticks.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvath::mux {

struct MuxFrame {
    std::vector<std::uint8_t> Data;
    PacketTimes Times;     // from the chunk it was the first frame to start in; else none
    bool Key = true;
    bool Bidirectional = false; // a B picture: shown when it is decoded
    Ticks Duration;        // how long it plays; 0 when not known
    // H.264: when the picture is shown after its stream's last IDR picture, by its picture order
    // count (two a frame); it times a picture the chunks gave no time stamps (B pictures that
    // are references too are shown neither when decoded nor a fixed delay after).
    std::optional<Ticks> ShownAfterIdr;
    bool AfterJoin = false; // the first frame to begin after markJoin()
};

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Appends to out the frames that the chunk completes.
    virtual void feed(const std::uint8_t* data, std::size_t size, const PacketTimes& times,
                      std::vector<MuxFrame>& out) = 0;
    // The end of the payload: the frame still open, if any.
    virtual void finish(std::vector<MuxFrame>& out) = 0;
    // The end of a part: what is open is finished, and the next part's payload starts afresh.
    virtual void endPart(std::vector<MuxFrame>& out) { finish(out); }
    // The payload fed from here on is the next file's, the stream going on: the first frame that
    // begins in it is marked AfterJoin (one that began before and ends in it is not). Frames
    // completed by the join go to out.
    virtual void markJoin(std::vector<MuxFrame>& out) = 0;
};

} // namespace korvath::mux
