/*
 * Holds the one table that gives a stream code its kind, slot, type and texts, and looks codes up
 * in it. A lookup needs the code space as well as the byte, because the same byte can mean
 * different streams: 0xC0 is MPEG audio as a stream id but DD+ as a sub-stream id. The entry found
 * then gives the slot and the wording of the first-sight line.
 */
#include "StreamCodes.h"

#include <array>

namespace korvath {

namespace {

using enum CodeSpace;
using enum StreamKind;
// Short names keep the rows narrow. StreamGroup is not opened with using enum as the other two
// are, because its Subpicture would clash with the one in StreamKind.
constexpr StreamGroup V = StreamGroup::Video, A = StreamGroup::Audio, S = StreamGroup::Subpicture;

// The slot of a code is its distance from the first code of its range.
constexpr std::array<StreamCode, 11> CodeTable{{
    // space,          first last  kind              group type          extra demux  first-sight text                  box name           format
    {StreamId,          0xE0, 0xE1, Mpeg2Video,       V, vtMpeg2,          0, true,  "MPEG-2 video stream ",            "MPEG-2.stream",   "MPEG-2"},
    {StreamId,          0xE2, 0xE3, H264Video,        V, vtH264,           0, true,  "H.264 video stream ",             "H.264.stream",    "H.264"},
    {StreamIdExtension, 0x55, 0x56, Vc1Video,         V, vtVc1,            0, true,  "VC-1 video stream ",              "VC-1.stream",     "VC-1"},
    {SubStreamId,       0x20, 0x3F, Subpicture,       S, 0,                0, true,  "Subpicture stream ",              "Subpicture",      "Subpicture"},
    {SubStreamId,       0x60, 0x7F, ExtSubpicture,    S, 0,                0, true,  "Extended subpicture stream ",     "Ext.Subpicture",  "Ext.Subpicture"},
    {SubStreamId,       0x80, 0x87, DolbyDigital,     A, atDolbyDigital,     0, true,  "DD audio stream ",              "DD.stream",       "DD"},
    {SubStreamId,       0x88, 0x8F, DtsHd,            A, atDtsHd,            0, true,  "DTS HD audio stream ",          "DTSHD.stream",    "DTS-HD"},
    {SubStreamId,       0xC0, 0xCF, DolbyDigitalPlus, A, atDolbyDigitalPlus, 0, true,  "DD+ audio stream ",             "DD+.stream",      "DD+"},
    {SubStreamId,       0xA0, 0xA7, Lpcm,             A, atLpcm,             3, true,  "LPCM audio stream ",            "LPCM.stream",     "LPCM"},
    {SubStreamId,       0xB0, 0xB7, Mlp,              A, atMlp,              1, true,  "MLP audio stream ",             "MLP.stream",      "MLP"},
    {StreamId,          0xC0, 0xCF, MpegAudio,        A, 0,                  0, false, "MPEG audio stream ",            nullptr,           "MPEG audio"},
}};
// Every code outside the table (video ids 0xE4-0xEF, sub-stream ids 0x00-0x1F, 0xA8-0xAF ...)
// is not taken.

} // namespace

// The first matching row wins, so ranges within one space must not overlap. The pointer leads into
// a constant table and stays valid for the whole run, which lets stream records keep it.
const StreamCode* findStreamCode(CodeSpace space, std::uint8_t code) {
    for (const StreamCode& entry : CodeTable)
        if (entry.Space == space && code >= entry.First && code <= entry.Last) return &entry;
    return nullptr;
}

// The code must lie in the entry's range: 0x8A in the row from 0x88 is slot 2 and gives "DTS HD
// audio stream 2 found!".
std::string firstSightLine(const StreamCode& entry, std::uint8_t code) {
    return entry.SightText + std::to_string(entry.slotOf(code)) + " found!";
}

} // namespace korvath
