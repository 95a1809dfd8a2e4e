#include "FilterRows.h"

namespace korvath {

namespace {

using enum CodeSpace;
constexpr StreamGroup V = StreamGroup::Video, A = StreamGroup::Audio, S = StreamGroup::Subpicture;

// In this order; at most one row holds an id. Dolby Digital Plus is renumbered from 0xC0 to
// 0xC8 only, subpictures from 0x20 to 0x2F only: the ids above them pass unchanged.
constexpr FilterRow Rows[] = {
    // space,          first last  group out-first out-last
    {SubStreamId,       0xC0, 0xC8, A,    0xC0,     0xCF}, // Dolby Digital Plus
    {SubStreamId,       0x88, 0x8F, A,    0x88,     0x8F}, // DTS-HD
    {SubStreamId,       0x20, 0x2F, S,    0x20,     0x3F}, // subpicture
    {StreamIdExtension, 0x55, 0x56, V,    0x55,     0x56}, // VC-1
    {StreamId,          0xE0, 0xE1, V,    0xE0,     0xE1}, // MPEG-2 video
    {StreamId,          0xE2, 0xE3, V,    0xE2,     0xE3}, // H.264
    {StreamId,          0xC0, 0xDF, A,    0xC0,     0xDF}, // MPEG audio
};

} // namespace

const FilterRow* rowFor(CodeSpace space, std::uint8_t id) {
    for (const FilterRow& row : Rows)
        if (row.Space == space && id >= row.First && id <= row.Last) return &row;
    return nullptr;
}

const FilterRow* rowTaking(CodeSpace space, std::uint8_t id) {
    for (const FilterRow& row : Rows)
        if (row.Space == space && id >= row.OutFirst && id <= row.OutLast) return &row;
    return nullptr;
}

std::uint8_t usualNewId(StreamGroup group, std::uint8_t id, std::uint8_t count) {
    switch (group) {
    case StreamGroup::Video:
        if (id >= 0x55 && id <= 0x56) return static_cast<std::uint8_t>(0x55 + count);
        return static_cast<std::uint8_t>((id & 0xFE) | count);
    case StreamGroup::Audio:
        return static_cast<std::uint8_t>(((id & 0xF0) == 0xC0 ? id & 0xF0 : id & 0xF8) | count);
    case StreamGroup::Subpicture:
        return static_cast<std::uint8_t>((id & 0xE0) | count);
    }
    return id;
}

} // namespace korvath
