#pragma once
// Everything one pass knows about where it is in the stream. Lives for one call of demux and
// starts with every field zero, apart from the slots.

#include "StreamCodes.h"

#include <cstdint>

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
    std::uint8_t LengthBytesLeft = 0;  // the two PES_packet_length bytes
    std::uint8_t FixedHeaderLeft = 0;  // the two flag bytes and PES_header_data_length
    std::uint8_t PesFlags = 0;         // second flags byte: PTS_DTS_flags, PES_extension_flag
    std::uint8_t HeaderBytesLeft = 0;  // PES header data bytes not yet consumed
    int PtsBytesLeft = 0;
    int PtsDtsBytesLeft = 0;
    int ExtFlagsLeft = 0;
    int ExtFlags = 0;
    int PstdBytesLeft = 0;
    int Ext2BytesLeft = 0;
    int StreamIdExt = 0;
    std::int32_t SkipBytesLeft = 0;
    std::uint8_t SubHeaderLeft = 0;    // sub_stream_id and three bytes of a private stream 1 payload
    std::uint8_t AudioHeaderLeft = 0;  // header bytes of the audio kind after those (LPCM 3, MLP 1)
    bool InPayload = false;
    std::uint32_t PtsAccu = 0;
    std::uint32_t PendingPts = 0;      // PTS of the current packet when it carried a PTS alone
    std::uint32_t VideoPts = 0;        // PTS of the last header that carried PTS and DTS
    std::uint8_t VideoType = 0;        // 0 MPEG-2, 1 H.264, 2 VC-1
    std::int32_t ChunkLen = 0;

    // The stream of the current packet of each kind: a packet of another kind leaves it as it is.
    StreamRef Video;
    StreamRef Audio;
    StreamRef Sub;
    StreamRef MpegAudio;
    // The time stamp of the packet being read, whichever kind of header carried it.
    bool PacketHasPts = false;
    std::uint32_t PacketPts = 0;
    // Its DTS, read only for a packet observer.
    bool PacketHasDts = false;
    std::uint32_t PacketDts = 0;
};

} // namespace korvath
