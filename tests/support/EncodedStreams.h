#pragma once
// Short real elementary streams, encoded by ffmpeg from its built-in sine and test-picture
// sources the first time a test asks for them, then kept for the rest of the test process.

#include "FileBytes.h"
#include "PsBuilder.h"

#include <filesystem>

namespace korvath::test {

struct EncodedStreams {
    Bytes Eac3;      // E-AC-3 (Dolby Digital Plus)
    Bytes Ac3;       // AC-3 (Dolby Digital)
    Bytes Dts;       // DTS core
    Bytes TrueHd;    // TrueHD (MLP)
    Bytes Lpcm;      // raw 16-bit big-endian samples, LpcmRate Hz, LpcmChannels channels
    Bytes Mpeg2;     // MPEG-2 video elementary stream
    Bytes H264;      // H.264 Annex B with an access unit delimiter before every picture

    static constexpr int LpcmRate = 48000;
    static constexpr int LpcmChannels = 2;
    static constexpr int VideoFrames = 40;
    static constexpr int FrameRate = 25;
    static constexpr double Seconds = 1.6; // length of every stream

    std::filesystem::path Folder; // where the encoded files are, for the life of the process
};

// Encodes on first use. Throws std::runtime_error with ffmpeg's own message when ffmpeg is
// missing or an encoder fails.
const EncodedStreams& encodedStreams();


} // namespace korvath::test
