#pragma once
// Interleaves elementary streams into 2048-byte packs, so encoded streams become an EVO file.
// Every pack is a pack header and one PES packet, filled up with a padding packet (or, when only
// 1 to 5 bytes are left, PES stuffing). The first pack is a navigation pack: pack header, system
// header and a private stream 2 packet. Packets are ordered by time; a stream's time is spread
// evenly over its bytes (start + offset / size * Seconds). Video packets carry PTS and DTS, audio
// packets a PTS, subpicture units a PTS on their first packet only. The output is deterministic.

#include "PsBuilder.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korvath::test {

struct VideoTrack {
    std::uint8_t StreamId = 0xE0;                   // 0xE0-0xE3, or 0xFD with an extension
    std::optional<std::uint8_t> StreamIdExtension;  // 0x55 / 0x56 for HD DVD VC-1
    Bytes Data;
    double Seconds = 1.0;
    std::uint64_t Delay = 0; // its first PTS after the layout's start, in 90 kHz ticks
};

struct AudioTrack {
    std::uint8_t SubStreamId = 0x80;
    Bytes Data;
    double Seconds = 1.0;
    AudioHeader Header;
    std::size_t Alignment = 1; // payload per packet in multiples of this (LPCM sample frames)
    std::uint64_t Delay = 0;   // its first PTS after the layout's start, in 90 kHz ticks
};

struct TimedUnit {
    std::uint64_t Pts = 0;
    Bytes Unit;
};

struct SubpictureTrack {
    std::uint8_t SubStreamId = 0x20;
    std::vector<TimedUnit> Units;
};

struct EvoLayout {
    std::vector<VideoTrack> Video;
    std::vector<AudioTrack> Audio;
    std::vector<SubpictureTrack> Subpictures;
    std::uint64_t StartPts = 90000;
    std::uint64_t DecodeLead = 3600;  // DTS = PTS - DecodeLead on video packets
    std::uint64_t ScrLead = 18000;    // SCR = packet time - ScrLead
};

Bytes packEvo(const EvoLayout& layout);

} // namespace korvath::test
