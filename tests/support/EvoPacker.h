#pragma once
// Interleaves elementary streams into 2048-byte packs, so encoded streams become an EVO file.
// Every pack is a pack header and one PES packet, filled up with a padding packet (or, when only
// 1 to 5 bytes are left, PES stuffing). The first pack is a navigation pack: pack header, system
// header and a private stream 2 packet. Packets are ordered by decoding time. The output is
// deterministic.
//
// A stream given with its access units is stamped as a disc's authoring stamps it: a packet in
// which a unit begins carries the PTS of the first unit that begins in it (and, for video, its
// DTS where that differs), a packet in which none begins carries none. A stream given as bytes
// alone has no frame times to carry: its time is spread evenly over its bytes (start + offset /
// size * Seconds) and every packet is stamped, video with a DTS DecodeLead before its PTS.
// Subpicture units carry a PTS on their first packet only.

#include "PsBuilder.h"
#include "Ticks.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korvath::test {

// Where an access unit (a picture, an audio frame, an LPCM sample group) begins in its stream's
// bytes, and when it is decoded and shown, from the stream's first shown unit: a picture decoded
// before it is shown has a Dts below its Pts.
struct AccessUnit {
    std::size_t Offset = 0;
    Ticks Pts, Dts;
};
using AccessUnits = std::vector<AccessUnit>; // in stream order, offsets rising

struct VideoTrack {
    std::uint8_t StreamId = 0xE0;                   // 0xE0-0xE3, or 0xFD with an extension
    std::optional<std::uint8_t> StreamIdExtension;  // 0x55 / 0x56 for HD DVD VC-1
    Bytes Data;
    double Seconds = 1.0;    // without Units: the time spread over Data
    std::uint64_t Delay = 0; // its first PTS after the layout's start, in 90 kHz ticks
    AccessUnits Units;       // empty: none known (the time is spread)
};

struct AudioTrack {
    std::uint8_t SubStreamId = 0x80;
    Bytes Data;
    double Seconds = 1.0;
    AudioHeader Header;
    std::size_t Alignment = 1; // payload per packet in multiples of this (LPCM sample frames)
    std::uint64_t Delay = 0;   // its first PTS after the layout's start, in 90 kHz ticks
    AccessUnits Units;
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
    std::uint64_t DecodeLead = 3600;  // DTS = PTS - DecodeLead on video packets without units
    std::uint64_t ScrLead = 18000;    // SCR = packet time - ScrLead
};

// Throws std::invalid_argument when a track's units do not lie in its data in order.
Bytes packEvo(const EvoLayout& layout);

} // namespace korvath::test
