#pragma once
// A synthetic HD DVD EVO for benchmarks: 2048-byte packs, one VC-1 stream carrying about 85% of
// the bytes (a frame start code every ~40 KB, a sequence header at every 24th frame), Dolby
// Digital Plus, Dolby Digital and LPCM audio, two subpicture streams, navigation packs and
// padding, all with seeded pseudo-random payload. The same size and seed give the same file.

#include "EngineHost.h"

#include <array>
#include <cstdint>
#include <string>

namespace korvath::bench {

enum class SyntheticKind : std::uint8_t { Vc1, DolbyDigitalPlus, DolbyDigital, Lpcm, Subpicture, Navigation, Padding };

struct SyntheticStream {
    const char* Name;
    SyntheticKind Kind;
    std::uint8_t Code;  // stream_id_extension (VC-1) or sub_stream_id; 0 for packs of their own
    StreamGroup Group;  // the box the demux pass writes it through
    int Slot;           // -1: no output
    double Share;       // fraction of the packs
};

inline constexpr std::array SyntheticStreams = {
    SyntheticStream{"VC-1 video (ext 0x55)", SyntheticKind::Vc1, 0x55, StreamGroup::Video, 0, 0.850},
    SyntheticStream{"DD+ audio 0xC0", SyntheticKind::DolbyDigitalPlus, 0xC0, StreamGroup::Audio, 0, 0.035},
    SyntheticStream{"DD+ audio 0xC1", SyntheticKind::DolbyDigitalPlus, 0xC1, StreamGroup::Audio, 1, 0.025},
    SyntheticStream{"DD audio 0x82", SyntheticKind::DolbyDigital, 0x82, StreamGroup::Audio, 2, 0.020},
    SyntheticStream{"LPCM audio 0xA3", SyntheticKind::Lpcm, 0xA3, StreamGroup::Audio, 3, 0.040},
    SyntheticStream{"subpicture 0x20 (2-bit)", SyntheticKind::Subpicture, 0x20, StreamGroup::Subpicture, 0, 0.004},
    SyntheticStream{"subpicture 0x21 (8-bit)", SyntheticKind::Subpicture, 0x21, StreamGroup::Subpicture, 1, 0.004},
    SyntheticStream{"navigation packs", SyntheticKind::Navigation, 0, StreamGroup::Video, -1, 0.012},
    SyntheticStream{"padding packs", SyntheticKind::Padding, 0, StreamGroup::Video, -1, 0.010},
};

struct StreamTotals {
    std::uint64_t Packs = 0;
    // What the demux pass writes for the stream: payload after the sub-stream header, plus the
    // 10-byte record header before every subpicture packet that carries a PTS.
    std::uint64_t ExpectedOutputBytes = 0;
    std::uint32_t WholeUnits = 0; // subpicture units written to their end (the file's end may cut one)
};

struct EvoSummary {
    std::uint64_t Bytes = 0;
    std::uint64_t Packs = 0;
    std::uint32_t VideoFrames = 0; // frame start codes written; the payload holds no others
    std::array<StreamTotals, SyntheticStreams.size()> Streams{};
};

inline constexpr std::uint64_t DefaultSeed = 0x4B6F7276;

// Writes bytes (rounded down to whole packs, at least one) to path through a temporary name, and
// syncs it. With an empty path nothing is written: only the summary is computed (cheaply).
// Throws std::runtime_error when the file cannot be written.
EvoSummary writeSyntheticEvo(const std::string& path, std::uint64_t bytes, std::uint64_t seed = DefaultSeed);

} // namespace korvath::bench
