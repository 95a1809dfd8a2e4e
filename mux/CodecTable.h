#pragma once
// How each coding the demux pass knows is written into Matroska: libavcodec's codec id, whether
// its libavcodec parser cuts the payload into frames (else one of Korvath's own adapters does),
// where the codec private data comes from, and the FourCC the muxer needs.

#include "TrackProperties.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <cstdint>

namespace korvath::mux {

enum class CodecPrivate {
    None,
    FromStream, // the headers a key frame carries (sequence header, SPS/PPS, entry point)
    VobSubIndex // the .idx header text
};

struct CodecEntry {
    StreamCoding Coding;
    AVCodecID Codec;
    bool Parsed;          // a libavcodec parser frames it
    CodecPrivate Private;
    std::uint32_t CodecTag; // 0: the muxer's own choice
};

// The row of a coding; LPCM's codec follows its bits (pcm_s16le, or pcm_s24le for 20 and 24).
const CodecEntry& codecEntry(StreamCoding coding);

// The text a coding is named by in messages ("E-AC-3").
const char* codingName(StreamCoding coding);

} // namespace korvath::mux
