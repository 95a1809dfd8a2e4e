#pragma once
// Everything one pass knows about where it is in the stream. Lives for one call of demux and
// starts with every field zero, apart from the slots.

#include "PesHeaderFields.h"
#include "StreamCodes.h"
#include "Ticks.h"

#include <cstdint>
#include <optional>

namespace korvath {

// What the current packet's payload is.
enum PacketKind : std::uint8_t { pkNone, pkVideo, pkAudio, pkIgnore, pkSkipPacket, pkMpegAudio, pkPrivate, pkSubpicture };

// The stream a packet belongs to, as identification found it.
struct StreamRef {
    const StreamCode* Entry = nullptr;
    std::int32_t Slot = -1;
    std::int32_t Code = -1;
    int Record = -1; // index into the pass's stream records

    StreamKey key() const { return {Entry->Space, static_cast<std::uint8_t>(Code)}; }
};

struct ParserState {
    PacketKind PayloadKind = pkNone;
    std::uint32_t ShiftReg = 0;        // the last four bytes examined, newest in the low byte
    std::int32_t PesBytesLeft = 0;     // of the current packet, counted from PES_packet_length
    // The header field the byte steps are in (PesHeaderFields.h), its bytes left and those read.
    PesField Field = PesField::None;
    PackKind Packs = PackKind::Mpeg2;  // of the last pack header: how its packets' headers read
    bool PackKindDue = false;          // a pack start code ended the last block
    std::uint8_t FieldBytesLeft = 0;
    std::uint8_t FieldBytesRead = 0;
    std::uint8_t FieldBytes[MaxKeptFieldBytes] = {};
    std::uint8_t PesFlags = 0;         // second flags byte: PTS_DTS_flags, PES_extension_flag
    std::uint8_t HeaderBytesLeft = 0;  // PES header data bytes not yet consumed
    std::uint8_t ExtFlags = 0;         // the PES extension's flags
    std::uint8_t StreamIdExt = 0;
    std::int32_t SkipBytesLeft = 0;
    std::uint8_t SubHeaderLeft = 0;    // sub_stream_id and three bytes of a private stream 1 payload
    std::uint8_t AudioHeaderLeft = 0;  // header bytes of the audio kind after those (LPCM 3, MLP 1)
    bool InPayload = false;
    std::optional<Pts32> PendingPts;   // PTS of the current packet when it carried a PTS alone
    std::optional<Pts32> VideoPts;     // PTS of the last header with PTS and DTS (MPEG-1 video: any PTS)
    std::uint8_t VideoType = 0;        // 0 MPEG-2, 1 H.264, 2 VC-1
    std::int32_t ChunkLen = 0;

    // The stream of the current packet of each kind: a packet of another kind leaves it as it is.
    StreamRef Video;
    StreamRef Audio;
    StreamRef Sub;
    StreamRef MpegAudio;
    // The time stamps of the packet being read, whichever kind of header carried them.
    PacketTimes Times;
};

} // namespace korvath
