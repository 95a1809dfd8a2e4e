#include "PackFilter.h"

#include <cstdio>
#include <optional>

namespace korvath {

namespace {

constexpr std::size_t PackHeaderSize = 14; // MPEG-2, before its stuffing
constexpr std::uint8_t SystemHeaderId = 0xBB;

bool startsWith(const std::uint8_t* at, std::uint8_t id) {
    return at[0] == 0x00 && at[1] == 0x00 && at[2] == 0x01 && at[3] == id;
}

// Where the first packet of a pack starts: after the 14-byte MPEG-2 pack header and the
// stuffing it declares. None when the pack header is not MPEG-2 or no start code is there.
std::optional<std::size_t> firstPacket(const std::uint8_t* pack, std::size_t n) {
    if (n < PackHeaderSize || (pack[4] & 0xC0) != 0x40) return std::nullopt;
    const std::size_t at = PackHeaderSize + (pack[13] & 0x07);
    if (at + 4 > n || pack[at] != 0x00 || pack[at + 1] != 0x00 || pack[at + 2] != 0x01) return std::nullopt;
    return at;
}

std::string hex(std::uint8_t id) {
    char text[5];
    std::snprintf(text, sizeof text, "0x%02X", id);
    return text;
}

const char* placeName(CodeSpace space) {
    switch (space) {
    case CodeSpace::StreamId: return "Stream";
    case CodeSpace::StreamIdExtension: return "Stream extension";
    case CodeSpace::SubStreamId: return "Sub-stream";
    }
    return "Stream";
}

} // namespace

PackFilter::PackFilter(const EngineState& tables, const StreamSelection& boxes, Renumbering& numbering,
                       MessageLog& log)
    : Tables(tables), Boxes(boxes), Numbering(numbering), Log(log) {}

bool PackFilter::filter(std::uint8_t* block, std::size_t n) {
    if (n < 4 || !startsWith(block, 0xBA)) return false;
    const std::optional<std::size_t> packet = firstPacket(block, n);
    if (!packet) {
        ++OddPacks;
        return true;
    }
    const std::uint8_t* const p = block + *packet;
    const std::size_t left = n - *packet; // bytes from the packet's start code on
    const std::uint8_t streamId = p[3];

    if (streamId == SystemHeaderId) {
        if (left < 11) ++OddPacks;
        else patchSystemHeader(block + *packet);
        return true;
    }

    // The id: the stream id itself, or a byte at the end of the PES header (stream_id_extension,
    // taken whole) or just after it (sub_stream_id). H is PES_header_data_length.
    CodeSpace space = CodeSpace::StreamId;
    std::size_t idAt = 3;
    if (streamId == PrivateStream1 || streamId == ExtendedStreamId) {
        if (left < 9) {
            ++OddPacks;
            return true;
        }
        const std::size_t headerLength = p[8];
        space = streamId == PrivateStream1 ? CodeSpace::SubStreamId : CodeSpace::StreamIdExtension;
        idAt = streamId == PrivateStream1 ? 9 + headerLength : 8 + headerLength;
        if (idAt >= left) {
            ++OddPacks;
            return true;
        }
    }
    std::uint8_t& idByte = block[*packet + idAt];
    const std::uint8_t id = idByte;
    Renumbering::Decision decision;
    if (const FilterRow* row = rowFor(space, id)) {
        decision = decide(*row, id);
    } else {
        decision = Numbering.keepUnchanged(space, id);
        note(space, id, decision);
    }
    if (!decision.Kept) return false;
    idByte = decision.Id;
    return true;
}

bool PackFilter::boxUnticked(StreamGroup group, std::uint8_t id) const {
    const std::int32_t* table = Tables.slotTable(group);
    for (int slot = 0; slot < groupInfo(group).Outputs; ++slot)
        if (table[slot] == id) return !Boxes.isTicked(group, slot);
    return false;
}

Renumbering::Decision PackFilter::decide(const FilterRow& row, std::uint8_t id) {
    if (boxUnticked(row.Group, id)) return {false};
    const Renumbering::Decision decision = Numbering.renumber(row, id);
    note(row.Space, id, decision);
    return decision;
}

// Said once per stream, on its first kept packet, when it cannot leave with its usual new id.
void PackFilter::note(CodeSpace space, std::uint8_t id, const Renumbering::Decision& decision) {
    if (!decision.Decided) return;
    if (!decision.Kept) {
        Log.log(std::string(placeName(space)) + " " + hex(id) + " is left out of the copy: no id of its kind is free.");
    } else if (decision.Id != decision.Wanted) {
        Log.log(std::string(placeName(space)) + " " + hex(id) + " becomes " + hex(decision.Id) + " in the copy: " +
                hex(decision.Wanted) + " is not free for it.");
    }
}

bool PackFilter::VideoDrop(std::uint8_t id) {
    const FilterRow* row = rowFor(InRange(id, 0x55, 0x56) ? CodeSpace::StreamIdExtension : CodeSpace::StreamId, id);
    return row ? !decide(*row, id).Kept : boxUnticked(StreamGroup::Video, id);
}

bool PackFilter::AudioDrop(std::uint8_t id, CodeSpace space) {
    const FilterRow* row = rowFor(space, id);
    return row && row->Group == StreamGroup::Audio ? !decide(*row, id).Kept : boxUnticked(StreamGroup::Audio, id);
}

bool PackFilter::SubDrop(std::uint8_t id) {
    const FilterRow* row = rowFor(CodeSpace::SubStreamId, id);
    return row && row->Group == StreamGroup::Subpicture ? !decide(*row, id).Kept
                                                        : boxUnticked(StreamGroup::Subpicture, id);
}

// The bounds count ticked boxes, not the streams that remain; subpicture boxes do not count.
// header points at the system header's start code: rate_bound ends in byte 8, then
// audio_bound (bits 7-2 of byte 9) and video_bound (bits 4-0 of byte 10).
void PackFilter::patchSystemHeader(std::uint8_t* header) {
    int video = 0, audio = 0;
    for (int slot = 0; slot < groupInfo(StreamGroup::Video).Outputs; ++slot) video += Boxes.isTicked(StreamGroup::Video, slot);
    for (int slot = 0; slot < groupInfo(StreamGroup::Audio).Outputs; ++slot) audio += Boxes.isTicked(StreamGroup::Audio, slot);
    header[10] = static_cast<std::uint8_t>((header[10] & 0xE0) + video);
    header[9] = static_cast<std::uint8_t>((header[9] & 0x03) + 4 * audio);
}

} // namespace korvath
