#pragma once
// The fields of a PES packet's header after its stream id, as this parser reads them: each
// field's length and the counts its bytes are taken from. What the end of a field does (what
// its bytes set, and which field follows) is PesParser::endOfField. The byte steps and the
// whole-header read both go through the header field by field with these two.

#include "Ticks.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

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
};

// The counts a field's bytes are taken from: PES_packet_length (all but itself), and
// PES_header_data_length (the fields after it).
enum class FieldCount : std::uint8_t { Neither, Packet, PacketAndHeaderData };

struct PesFieldRow {
    PesField Field;
    std::uint8_t Length; // 0: what is left of the header data
    FieldCount Counts;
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
} // namespace pesflags

// The five bytes of a PTS or DTS field: its low 32 bits (bit 32 and the marker bits are dropped).
constexpr Pts32 timeStampOf(const std::uint8_t* p) {
    return Pts32((std::uint32_t{p[0]} & 0x06) << 29 | std::uint32_t{p[1]} << 22 | (std::uint32_t{p[2]} & 0xFE) << 14 |
                 std::uint32_t{p[3]} << 7 | (std::uint32_t{p[4]} & 0xFE) >> 1);
}

} // namespace korvath
