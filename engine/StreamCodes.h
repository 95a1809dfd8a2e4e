#pragma once
// The code table: what a PES stream_id, a stream_id_extension of stream_id 0xFD or a private
// stream 1 sub_stream_id means, which slot it takes, what is logged when it is first seen and
// what its box is called. One table, one lookup.

#include "EngineHost.h"

#include <cstdint>
#include <string>

namespace korvath {

enum class CodeSpace : std::uint8_t { StreamId, StreamIdExtension, SubStreamId };

enum class StreamKind : std::uint8_t {
    Mpeg2Video, H264Video, Vc1Video,
    Subpicture, ExtSubpicture,
    DolbyDigital, DtsHd, DolbyDigitalPlus, Lpcm, Mlp,
    MpegAudio,
};

// VideoType (0 MPEG-2, 1 H.264, 2 VC-1) and AudioType (0 DD, 1 DD+, 2 DTS-HD, 3 LPCM, 4 MLP).
enum VideoType : std::uint8_t { vtMpeg2 = 0, vtH264 = 1, vtVc1 = 2 };
enum AudioType : std::uint8_t { atDolbyDigital = 0, atDolbyDigitalPlus = 1, atDtsHd = 2, atLpcm = 3, atMlp = 4 };

struct StreamCode {
    CodeSpace Space;
    std::uint8_t First;
    std::uint8_t Last;
    StreamKind Kind;
    StreamGroup Group;
    std::uint8_t TypeCode;        // VideoType or AudioType; 0 where neither applies
    std::uint8_t ExtraHeaderBytes; // sub-stream header bytes after the usual three (LPCM 3, MLP 1)
    bool Demuxable;               // MPEG audio is reported but never written
    const char* SightText;        // first-sight line: SightText + slot + " found!"
    const char* SlotName;         // the box caption's name part ("DD+.stream"); null: no box
    const char* Format;           // short format name for reports

    int slotOf(std::uint8_t code) const { return code - First; }
};

// The entry for a code, or nullptr when the code is not taken.
const StreamCode* findStreamCode(CodeSpace space, std::uint8_t code);

// The first-sight line of a code: "DD+ audio stream 3 found!".
std::string firstSightLine(const StreamCode& entry, std::uint8_t code);

} // namespace korvath
