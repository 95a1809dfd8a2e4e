#pragma once
// A video stream's codec private data, found in its frames: the sequence header (MPEG-2), SPS
// and PPS (H.264), sequence header and entry point (VC-1), as libavcodec's extract_extradata
// filter takes them out of a frame that carries them.

#include "FrameSource.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <string>

struct AVBSFContext;

namespace korvath::mux {

class ExtradataFinder {
public:
    ExtradataFinder() = default;
    ~ExtradataFinder();
    ExtradataFinder(ExtradataFinder&& other) noexcept;
    ExtradataFinder& operator=(ExtradataFinder&&) = delete;
    ExtradataFinder(const ExtradataFinder&) = delete;

    // Looks for the codec's headers in the frames given to look(). Throws std::runtime_error
    // when libavcodec lacks the filter.
    void start(AVCodecID codec);
    // Takes the headers from the frame if none were found yet.
    void look(const MuxFrame& frame);
    bool found() const { return !Bytes.empty(); }
    const std::string& bytes() const { return Bytes; }

private:
    AVBSFContext* Filter = nullptr;
    std::string Bytes;
};

} // namespace korvath::mux
