#pragma once
// What a Matroska track is, declared before its first payload: its coding, the names, language
// and flags it is shown with, and what the stream cannot say of itself early enough (a track that
// begins in a later part has no frame to read its format from when the header is written). The
// names are those of the Matroska job's plan (mkv/MuxPlan.h), so one maps onto the other.

#include "MatroskaTrackFlags.h"
#include "SubpictureColours.h"
#include "Ticks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvath::mux {

enum class TrackKind { Video, Audio, Subtitle };

// How the payload is coded, as the demux pass tells the streams apart.
enum class StreamCoding {
    Mpeg2Video,
    H264,
    Vc1,
    Ac3,
    Eac3,
    Dts,
    TrueHd,
    Mlp,
    MpegAudio,
    Lpcm,            // DVD/HD DVD LPCM samples, big-endian and grouped; written as little-endian PCM
    PgsSubpicture,   // 8-bit subpicture units, written as PGS display sets
    VobSubSubpicture // 2-bit subpicture units, written as they are (VobSub)
};

using korvath::TrackFlags;

// A rate as a fraction: 24000/1001 frames a second.
struct Rational {
    int Num = 0;
    int Den = 1;
    bool operator==(const Rational&) const = default;
};

struct TrackProperties {
    TrackKind Kind = TrackKind::Video;
    StreamCoding Coding = StreamCoding::Mpeg2Video;
    std::string Name;     // the track name; empty: none
    std::string Language; // a BCP 47 tag ("en"); empty: undetermined
    TrackFlags Flags;
    bool Default = false;

    // Video: the frame rate (a frame's default duration); none: the one the stream's headers
    // give. The display aspect ("16:9"); none: square samples.
    std::optional<Rational> DefaultDuration;
    std::optional<Rational> Aspect;
    // Video: the picture size; none: read from the stream.
    int Width = 0;
    int Height = 0;

    // Audio: none read from the stream (LPCM always needs them: its packet header is not payload).
    int SampleRate = 0;
    int Channels = 0;
    int Bits = 0; // LPCM: 16, 20 or 24

    // Subpictures: the sub-stream number (0-31), and the plane the VobSub index names (none: the
    // first video track's picture size); the colours it names (a DVD title's; none: the fixed table).
    int SubStream = 0;
    int CanvasWidth = 0;
    int CanvasHeight = 0;
    std::optional<DvdClut> Palette;
};

struct MuxChapter {
    Ticks Start;
    std::string Name;
};

struct SegmentInfo {
    std::string Title;            // the segment title; empty: none
    std::vector<MuxChapter> Chapters;
    std::string ChapterLanguage;  // a BCP 47 tag; empty: "und"
};

} // namespace korvath::mux
