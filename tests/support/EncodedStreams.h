#pragma once
// Short real elementary streams, encoded by ffmpeg from its built-in sine and test-picture
// sources the first time a test asks for them, then kept for the rest of the test process; with
// each stream's access units as the encoder gave them (where each begins, its PTS and DTS), so
// the packer stamps them as a disc's authoring would.

#include "EvoPacker.h"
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
    Bytes H264;      // H.264 Annex B with an access unit delimiter before every picture, B-frames reordered
    Bytes Film;      // MPEG-2 coded at 24000/1001 frames a second, shown at 30000/1001 by 3:2 pulldown
    Bytes FilmSound; // AC-3 of 3.4 s: two parts of the film and more

    // Each stream's access units in stream order, timed from its first shown one (the encoder's
    // PTS and DTS; LPCM's are its sample groups).
    struct {
        AccessUnits Eac3, Ac3, Dts, TrueHd, Lpcm, Mpeg2, H264, Film, FilmSound;
    } Units;

    static constexpr int LpcmRate = 48000;
    static constexpr int LpcmChannels = 2;
    static constexpr int VideoFrames = 40;
    static constexpr int FrameRate = 25;
    static constexpr double Seconds = 1.6; // length of every stream but the film
    static constexpr int FilmFrames = 40;  // 1.668 s

    std::filesystem::path Folder; // where the encoded files are, for the life of the process
};

// Encodes on first use. Throws std::runtime_error with ffmpeg's own message when ffmpeg is
// missing or an encoder fails.
const EncodedStreams& encodedStreams();

} // namespace korvath::test
