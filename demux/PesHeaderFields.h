#pragma once
// The fields of a PES packet's header after its stream id, as this parser reads them: each
// field's length and the counts its bytes are taken from. What the end of a field does (what
// its bytes set, and which field follows) is PesParser::endOfField. The byte steps and the
// whole-header read both go through the header field by field with these two.
// A packet of an MPEG-1 pack (ISO/IEC 11172-1) has a header of its own after PES_packet_length:
// stuffing bytes 0xFF, an STD buffer field, then a PTS, a PTS and DTS, or 0x0F for neither. Its
// first byte tells which field it opens, and is that field's first byte.

#include "Ticks.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

namespace korvath {

enum class PesField : std::uint8_t {
    None,           // not in a PES header
    PacketLength,   // PES_packet_length
    FixedHeader,    // the two flags bytes and PES_header_data_length
    Pts,            // PTS_DTS_flags '10': the PTS alone
    PairPts,        // PTS_DTS_flags '11': the PTS,
    PairDts,        // then the DTS
    ExtensionFlags, // the PES extension's flags byte
    PstdBuffer,     // P-STD_buffer_scale and P-STD_buffer_size
    Extension2,     // PES_extension_field_length, then stream_id_extension
    HeaderRest,     // stuffing and the fields not read here, to the end of the header data
    Mpeg1Lead,      // MPEG-1: a stuffing byte, or the first byte of the field it opens
    Mpeg1StdBuffer, // MPEG-1: '01', STD_buffer_scale and STD_buffer_size
    Mpeg1Pts,       // MPEG-1: '0010' and the PTS
    Mpeg1PairPts,   // MPEG-1: '0011' and the PTS,
    Mpeg1PairDts,   // then '0001' and the DTS
};

// The counts a field's bytes are taken from: PES_packet_length (all but itself), and
// PES_header_data_length (the fields after it).
enum class FieldCount : std::uint8_t { Neither, Packet, PacketAndHeaderData };

struct PesFieldRow {
    PesField Field;
    std::uint8_t Length; // 0: what is left of the header data
    FieldCount Counts;
    bool OpenedByLead = false; // its first byte is the MPEG-1 lead byte, read before it
};

inline constexpr PesFieldRow PesFields[] = {
    {PesField::None, 0, FieldCount::Neither},
    {PesField::PacketLength, 2, FieldCount::Neither},
    {PesField::FixedHeader, 3, FieldCount::Packet},
    {PesField::Pts, 5, FieldCount::PacketAndHeaderData},
    {PesField::PairPts, 5, FieldCount::PacketAndHeaderData},
    {PesField::PairDts, 5, FieldCount::PacketAndHeaderData},
    {PesField::ExtensionFlags, 1, FieldCount::PacketAndHeaderData},
    {PesField::PstdBuffer, 2, FieldCount::PacketAndHeaderData},
    {PesField::Extension2, 2, FieldCount::PacketAndHeaderData},
    {PesField::HeaderRest, 0, FieldCount::PacketAndHeaderData},
    {PesField::Mpeg1Lead, 1, FieldCount::Packet},
    {PesField::Mpeg1StdBuffer, 2, FieldCount::Packet, true},
    {PesField::Mpeg1Pts, 5, FieldCount::Packet, true},
    {PesField::Mpeg1PairPts, 5, FieldCount::Packet, true},
    {PesField::Mpeg1PairDts, 5, FieldCount::Packet},
};

constexpr const PesFieldRow& pesField(PesField field) { return PesFields[static_cast<std::size_t>(field)]; }

// The longest field whose bytes its end reads.
inline constexpr std::size_t MaxKeptFieldBytes = 5;

constexpr bool fieldTableInOrder() {
    for (std::size_t i = 0; i < std::size(PesFields); ++i)
        if (static_cast<std::size_t>(PesFields[i].Field) != i || PesFields[i].Length > MaxKeptFieldBytes) return false;
    return true;
}
static_assert(fieldTableInOrder(), "one row per field, in the enum's order");

// The flags the parser reads: in the second flags byte of the header, and in the extension's.
namespace pesflags {
inline constexpr std::uint8_t PtsDtsFlags = 0xC0;  // PTS_DTS_flags
inline constexpr std::uint8_t PtsAlone = 0x80;     // '10'
inline constexpr std::uint8_t PtsAndDts = 0xC0;    // '11'
inline constexpr std::uint8_t NoTimeStamps = 0x00; // '00' ('01' is forbidden)
inline constexpr std::uint8_t Extension = 0x01;    // PES_extension_flag
inline constexpr std::uint8_t PstdBuffer = 0x10;   // P-STD_buffer_flag
inline constexpr std::uint8_t Extension2 = 0x01;   // PES_extension_flag_2
inline constexpr std::uint8_t StreamIdExtension = 0x7F; // below stream_id_extension_flag
// The lead byte of an MPEG-1 packet header field: the pattern of its top bits.
inline constexpr std::uint8_t Mpeg1Stuffing = 0xFF;
inline constexpr std::uint8_t Mpeg1StdMask = 0xC0, Mpeg1Std = 0x40;       // '01'
inline constexpr std::uint8_t Mpeg1TimeMask = 0xF0, Mpeg1PtsAlone = 0x20, Mpeg1PtsAndDts = 0x30;
} // namespace pesflags

// The byte after a pack start code (00 00 01 BA): '0010' begins an MPEG-1 pack header, '01' an
// MPEG-2 one.
inline constexpr std::uint8_t PackStartCode = 0xBA;
enum class PackKind : std::uint8_t { Mpeg2, Mpeg1 };
constexpr std::optional<PackKind> packKindOf(std::uint8_t afterStartCode) {
    if ((afterStartCode & 0xF0) == 0x20) return PackKind::Mpeg1;
    if ((afterStartCode & 0xC0) == 0x40) return PackKind::Mpeg2;
    return std::nullopt;
}

// The five bytes of a PTS or DTS field: its low 32 bits (bit 32 and the marker bits are dropped).
constexpr Pts32 timeStampOf(const std::uint8_t* p) {
    return Pts32((std::uint32_t{p[0]} & 0x06) << 29 | std::uint32_t{p[1]} << 22 | (std::uint32_t{p[2]} & 0xFE) << 14 |
                 std::uint32_t{p[3]} << 7 | (std::uint32_t{p[4]} & 0xFE) >> 1);
}

} // namespace korvath
