#pragma once
// The code table: what a PES stream_id, a stream_id_extension of stream_id 0xFD or a private
// stream 1 sub_stream_id means, which slot it takes, what is logged when it is first seen and
// what its box is called. One table, one lookup.

#include "EngineHost.h"

#include <array>
#include <cstdint>
#include <string>

namespace korvath {

enum class CodeSpace : std::uint8_t { StreamId, StreamIdExtension, SubStreamId };

// A stream as the pass tells it apart: its code together with the space the code is read in
// (stream id 0xC0 is MPEG audio, sub-stream id 0xC0 Dolby Digital Plus).
struct StreamKey {
    CodeSpace Space = CodeSpace::StreamId;
    std::uint8_t Code = 0;
    friend constexpr bool operator==(const StreamKey&, const StreamKey&) = default;
};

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
    const char* SightText;        // first-sight line: SightText + slot + " found!"
    const char* SlotName;         // the box caption's name part ("DD+.stream"), also of a shared slot's other outputs
    const char* Format;           // short format name for reports

    constexpr int slotOf(std::uint8_t code) const { return code - First; }
};

// Stream ids that are no stream of their own.
inline constexpr std::uint8_t PrivateStream1 = 0xBD;   // the payload starts with a sub_stream_id
inline constexpr std::uint8_t ExtendedStreamId = 0xFD; // the PES extension holds a stream_id_extension
// Program stream map, padding stream and private stream 2 (navigation): passed over by length.
inline constexpr std::uint8_t SkippedStreamIds[] = {0xBC, 0xBE, 0xBF};

// The slot of a code is its distance from the first code of its range. Every code outside the
// table (video ids 0xE4-0xEF, sub-stream ids 0x00-0x1F, 0xA8-0xAF ...) is not taken. MPEG audio
// (a DVD's) is read in the stream id space: the sub-stream ids 0xC0-0xCF stay Dolby Digital Plus.
namespace detail {
constexpr std::array<StreamCode, 11> makeCodeTable() {
    using enum CodeSpace;
    using enum StreamKind;
    constexpr StreamGroup V = StreamGroup::Video, A = StreamGroup::Audio, S = StreamGroup::Subpicture;
    return {{
        // space,         first last  kind              group type                extra  first-sight text                 box name           format
        {StreamId,          0xE0, 0xE1, Mpeg2Video,       V, vtMpeg2,            0, "MPEG-2 video stream ",            "MPEG-2.stream",   "MPEG-2"},
        {StreamId,          0xE2, 0xE3, H264Video,        V, vtH264,             0, "H.264 video stream ",             "H.264.stream",    "H.264"},
        {StreamIdExtension, 0x55, 0x56, Vc1Video,         V, vtVc1,              0, "VC-1 video stream ",              "VC-1.stream",     "VC-1"},
        {SubStreamId,       0x20, 0x3F, Subpicture,       S, 0,                  0, "Subpicture stream ",              "Subpicture",      "Subpicture"},
        {SubStreamId,       0x60, 0x7F, ExtSubpicture,    S, 0,                  0, "Extended subpicture stream ",     "Ext.Subpicture",  "Ext.Subpicture"},
        {SubStreamId,       0x80, 0x87, DolbyDigital,     A, atDolbyDigital,     0, "DD audio stream ",                "DD.stream",       "DD"},
        {SubStreamId,       0x88, 0x8F, DtsHd,            A, atDtsHd,            0, "DTS HD audio stream ",            "DTSHD.stream",    "DTS-HD"},
        {SubStreamId,       0xC0, 0xCF, DolbyDigitalPlus, A, atDolbyDigitalPlus, 0, "DD+ audio stream ",               "DD+.stream",      "DD+"},
        {SubStreamId,       0xA0, 0xA7, Lpcm,             A, atLpcm,             3, "LPCM audio stream ",              "LPCM.stream",     "LPCM"},
        {SubStreamId,       0xB0, 0xB7, Mlp,              A, atMlp,              1, "MLP audio stream ",               "MLP.stream",      "MLP"},
        {StreamId,          0xC0, 0xCF, MpegAudio,        A, 0,                  0, "MPEG audio stream ",              "MPA.stream",      "MPEG audio"},
    }};
}
} // namespace detail

inline constexpr std::array<StreamCode, 11> CodeTable = detail::makeCodeTable();

namespace detail {
// Per code space and code, the index of its entry in CodeTable, or -1.
constexpr std::array<std::array<std::int8_t, 256>, 3> makeCodeIndex() {
    std::array<std::array<std::int8_t, 256>, 3> index{};
    for (auto& space : index) space.fill(-1);
    for (std::size_t e = 0; e < CodeTable.size(); ++e)
        for (int code = CodeTable[e].First; code <= CodeTable[e].Last; ++code)
            index[static_cast<std::size_t>(CodeTable[e].Space)][static_cast<std::size_t>(code)] = static_cast<std::int8_t>(e);
    return index;
}
inline constexpr auto CodeIndex = makeCodeIndex();
} // namespace detail

// The entry for a code, or nullptr when the code is not taken.
constexpr const StreamCode* findStreamCode(CodeSpace space, std::uint8_t code) {
    const int e = detail::CodeIndex[static_cast<std::size_t>(space)][code];
    return e < 0 ? nullptr : &CodeTable[static_cast<std::size_t>(e)];
}

// The first-sight line of a code: "DD+ audio stream 3 found!".
std::string firstSightLine(const StreamCode& entry, std::uint8_t code);

} // namespace korvath
