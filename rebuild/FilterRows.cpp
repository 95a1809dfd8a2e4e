#include "FilterRows.h"

namespace korvath {

namespace {

using enum StreamKind;

// The code table's entry of a kind.
constexpr const StreamCode& entryOf(StreamKind kind) {
    for (const StreamCode& entry : CodeTable)
        if (entry.Kind == kind) return entry;
    throw "a kind without an entry in the code table"; // stops the build: Rows is constant
}

// A row over the ids the code table gives a kind, decided on from the first up to last (the
// table's own last when 0); a renumbered stream takes one of the table's ids of its kind.
constexpr FilterRow row(StreamKind kind, std::uint8_t last = 0) {
    const StreamCode& entry = entryOf(kind);
    return {entry.Space, entry.First, last ? last : entry.Last, entry.Group, entry.First, entry.Last};
}

// A row over more ids than the code table gives the kind, decided on and taken alike.
constexpr FilterRow widened(StreamKind kind, std::uint8_t last) {
    const StreamCode& entry = entryOf(kind);
    return {entry.Space, entry.First, last, entry.Group, entry.First, last};
}

// In this order; at most one row holds an id. Dolby Digital Plus is renumbered from 0xC0 to
// 0xC8 only, subpictures from 0x20 to 0x2F only: the ids above them pass unchanged.
// MPEG audio differs between the two runs on purpose, and each keeps its rule: the rebuild
// decides on every MPEG audio stream id of a program stream (0xC0-0xDF, 32 streams), while the
// read and demux passes take only those of the code table (0xC0-0xCF) and pass the others by.
constexpr FilterRow Rows[] = {
    row(DolbyDigitalPlus, 0xC8),
    row(DtsHd),
    row(Subpicture, 0x2F),
    row(Vc1Video),
    row(Mpeg2Video),
    row(H264Video),
    widened(MpegAudio, 0xDF),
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
