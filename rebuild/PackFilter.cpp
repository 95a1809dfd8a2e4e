#include "PackFilter.h"

#include "HexText.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace korvath {

namespace {

constexpr std::size_t PackHeaderSize = 14; // MPEG-2, before its stuffing
constexpr std::size_t PacketHeaderSize = 6; // start code and length
constexpr std::uint8_t SystemHeaderId = 0xBB;
constexpr std::uint8_t PaddingId = 0xBE;
constexpr std::uint8_t FirstPacketId = 0xBB; // below: pack and end codes, no packet

bool startsWith(const std::uint8_t* at, std::uint8_t id) {
    return at[0] == 0x00 && at[1] == 0x00 && at[2] == 0x01 && at[3] == id;
}

bool packetStartsAt(const std::uint8_t* block, std::size_t at, std::size_t n) {
    return at + PacketHeaderSize <= n && block[at] == 0x00 && block[at + 1] == 0x00 && block[at + 2] == 0x01 &&
           block[at + 3] >= FirstPacketId;
}

// Where the first packet of a pack starts: after the 14-byte MPEG-2 pack header and the
// stuffing it declares. None when the pack header is not MPEG-2 or no start code is there.
std::optional<std::size_t> firstPacket(const std::uint8_t* pack, std::size_t n) {
    if (n < PackHeaderSize || (pack[4] & 0xC0) != 0x40) return std::nullopt;
    const std::size_t at = PackHeaderSize + (pack[13] & 0x07);
    if (at + 4 > n || pack[at] != 0x00 || pack[at + 1] != 0x00 || pack[at + 2] != 0x01) return std::nullopt;
    return at;
}

// A packet left out of a pack that keeps others: a padding packet of the same length.
void makePadding(std::uint8_t* packet, std::size_t length) {
    const std::size_t body = length - PacketHeaderSize;
    packet[3] = PaddingId;
    packet[4] = static_cast<std::uint8_t>(body >> 8);
    packet[5] = static_cast<std::uint8_t>(body);
    std::memset(packet + PacketHeaderSize, 0xFF, body);
}

const char* placeName(CodeSpace space) {
    switch (space) {
    case CodeSpace::StreamId: return "Stream";
    case CodeSpace::StreamIdExtension: return "Stream extension";
    case CodeSpace::SubStreamId: return "Sub-stream";
    }
    return "Stream";
}

int spaceIndex(CodeSpace space) { return static_cast<int>(space); }

} // namespace

PackFilter::PackFilter(const EngineState& tables, const StreamSelection& boxes, Renumbering& numbering,
                       MessageLog& log, const StreamChoice* choice)
    : Tables(tables), Boxes(boxes), Choice(choice), Numbering(numbering), Log(log) {
    for (const StreamRecord& record : tables.Streams) Detected[spaceIndex(record.Entry->Space)][record.Code] = true;
    for (const StreamGroupInfo& group : StreamGroups)
        for (int slot = 0; slot < group.Slots; ++slot)
            if (const SlotOwner& owner = tables.slotTable(group.Group)[slot])
                Detected[spaceIndex(owner->Space)][owner->Code] = true;
}

// Each packet is decided on its own. A pack goes when it held a packet left out and nothing
// else but padding; otherwise its packets left out become padding.
bool PackFilter::filter(std::uint8_t* block, std::size_t n) {
    if (n < 4 || !startsWith(block, 0xBA)) return false;
    const std::optional<std::size_t> first = firstPacket(block, n);
    if (!first) {
        ++OddPacks;
        return true;
    }
    bool odd = false, anyDropped = false, anyKept = false;
    std::size_t at = *first;
    for (bool firstOne = true; firstOne || packetStartsAt(block, at, n); firstOne = false) {
        const std::size_t left = n - at;
        const std::size_t length =
            left < PacketHeaderSize ? left
                                    : std::min(left, PacketHeaderSize + (std::size_t{block[at + 4]} << 8 | block[at + 5]));
        const Fate fate = packet(block + at, length, odd);
        if (fate == Fate::Dropped) {
            anyDropped = true;
            if (length >= PacketHeaderSize) makePadding(block + at, length);
        } else if (fate != Fate::Padding) {
            anyKept = true;
        }
        at += length;
        if (at >= n) break;
    }
    // Bytes after the last packet that start none: copied as they are.
    if (at < n) {
        odd = true;
        anyKept = true;
    }
    OddPacks += odd;
    return anyKept || !anyDropped;
}

PackFilter::Fate PackFilter::packet(std::uint8_t* p, std::size_t left, bool& odd) {
    if (left < 4) {
        odd = true;
        return Fate::Other;
    }
    const std::uint8_t streamId = p[3];
    if (streamId == SystemHeaderId) {
        if (left < 11) odd = true;
        else patchSystemHeader(p);
        return Fate::Other;
    }
    if (streamId == PaddingId) return Fate::Padding;

    // The id: the stream id itself, or a byte at the end of the PES header (stream_id_extension,
    // taken whole) or just after it (sub_stream_id). H is PES_header_data_length.
    CodeSpace space = CodeSpace::StreamId;
    std::size_t idAt = 3;
    if (streamId == PrivateStream1 || streamId == ExtendedStreamId) {
        if (left < 9) {
            odd = true;
            return Fate::Other;
        }
        const std::size_t headerLength = p[8];
        space = streamId == PrivateStream1 ? CodeSpace::SubStreamId : CodeSpace::StreamIdExtension;
        idAt = streamId == PrivateStream1 ? 9 + headerLength : 8 + headerLength;
        if (idAt >= left) {
            odd = true;
            return Fate::Other;
        }
    }
    return dropped(space, p[idAt]) ? Fate::Dropped : Fate::Kept;
}

// Whether the user's choice leaves the stream out: the detection run found it and the box of its
// slot is not ticked, or its slot has no box (subpicture slots 16-31). A ticked box keeps every
// stream of its slot, the one that owns it and those that share it, unless streams of the slot
// were chosen by id: then only those. A stream the detection run never met was not chosen about.
bool PackFilter::chosenAway(const StreamCode* entry, CodeSpace space, std::uint8_t id) const {
    if (entry == nullptr) return false;
    const StreamGroupInfo& group = groupInfo(entry->Group);
    auto boxLeavesOut = [&](int slot) {
        return slot >= group.Outputs || !Boxes.isTicked(entry->Group, slot) ||
               (Choice && !Choice->takes({space, id}, entry->Group, slot));
    };
    const SlotOwner* table = Tables.slotTable(entry->Group);
    for (int slot = 0; slot < group.Slots; ++slot)
        if (table[slot] == StreamKey{space, id}) return boxLeavesOut(slot);
    return Detected[spaceIndex(space)][id] && boxLeavesOut(entry->slotOf(id)); // a stream sharing its slot
}

// Decides on a packet of this id and, when it stays, gives idByte its id in the copy.
bool PackFilter::dropped(CodeSpace space, std::uint8_t& idByte) {
    const std::uint8_t id = idByte;
    const StreamCode* entry = findStreamCode(space, id);
    const bool detected = Detected[spaceIndex(space)][id];
    if (chosenAway(entry, space, id)) {
        Numbering.Streams.met(*entry, id, detected, std::nullopt);
        return true;
    }
    const FilterRow* row = rowFor(space, id);
    const Renumbering::Decision decision = row ? Numbering.renumber(*row, id) : Numbering.keepUnchanged(space, id);
    note(space, id, decision);
    if (entry) {
        const bool firstKept =
            Numbering.Streams.met(*entry, id, detected, decision.Kept ? std::optional(decision.Id) : std::nullopt);
        if (firstKept && !detected)
            Log.log(std::string(placeName(space)) + " " + hexId(id) + " (" + entry->SightText +
                    std::to_string(entry->slotOf(id)) + ") was not found by the detection run: kept in the copy as " +
                    hexId(decision.Id) + ".");
    }
    if (!decision.Kept) return true;
    idByte = decision.Id;
    return false;
}

// Said once per stream, on its first kept packet, when it cannot leave with its usual new id.
void PackFilter::note(CodeSpace space, std::uint8_t id, const Renumbering::Decision& decision) {
    if (!decision.Decided) return;
    if (!decision.Kept) {
        Log.log(std::string(placeName(space)) + " " + hexId(id) + " is left out of the copy: no id of its kind is free.");
    } else if (decision.Id != decision.Wanted) {
        Log.log(std::string(placeName(space)) + " " + hexId(id) + " becomes " + hexId(decision.Id) + " in the copy: " +
                hexId(decision.Wanted) + " is not free for it.");
    }
}

// The bounds count the streams the copy holds: those of ticked boxes whose slot the last engine
// pass filled, with the streams that share such a slot, and those kept so far that it did not
// find. Subpictures do not count.
// header points at the system header's start code: rate_bound ends in byte 8, then
// audio_bound (bits 7-2 of byte 9) and video_bound (bits 4-0 of byte 10).
void PackFilter::patchSystemHeader(std::uint8_t* header) {
    auto held = [this](StreamGroup group) {
        int count = Numbering.Streams.undetectedKept(group);
        auto kept = [&](StreamKey stream, int slot) {
            return Boxes.isTicked(group, slot) && (!Choice || Choice->takes(stream, group, slot));
        };
        for (int slot = 0; slot < groupInfo(group).Outputs; ++slot)
            if (const SlotOwner& owner = Tables.slotTable(group)[slot]) count += kept(*owner, slot);
        for (const StreamRecord& record : Tables.Streams)
            count += record.SharesSlot && record.Entry->Group == group && record.Slot < groupInfo(group).Outputs &&
                     kept({record.Entry->Space, record.Code}, record.Slot);
        return count;
    };
    const int video = std::min(held(StreamGroup::Video), 0x1F);
    const int audio = std::min(held(StreamGroup::Audio), 0x3F);
    header[10] = static_cast<std::uint8_t>((header[10] & 0xE0) + video);
    header[9] = static_cast<std::uint8_t>((header[9] & 0x03) + 4 * audio);
}

} // namespace korvath
