#include "DvdBoxes.h"

#include "HexText.h"
#include "StreamCodes.h"

#include <stdexcept>

namespace korvath::disc {

namespace {

constexpr std::uint8_t DvdVideoStream = 0xE0;

DvdBox boxOf(CodeSpace space, std::uint8_t code) {
    const StreamCode* entry = findStreamCode(space, code);
    if (!entry) throw std::runtime_error("stream " + hexId(code) + " is none the demuxer takes");
    const int slot = entry->slotOf(code);
    return {entry->Group, slot, std::string(entry->SlotName) + "." + slotNumber(entry->Group, slot)};
}

} // namespace

DvdBox dvdVideoBox() { return boxOf(CodeSpace::StreamId, DvdVideoStream); }

DvdBox dvdAudioBox(const DvdAudioTrack& track) {
    // A DVD's MPEG audio has stream ids of its own; its other formats are sub-streams of 0xBD.
    const bool mpeg = track.Format == DvdAudioFormat::Mpeg1 || track.Format == DvdAudioFormat::Mpeg2;
    return boxOf(mpeg ? CodeSpace::StreamId : CodeSpace::SubStreamId, track.StreamCode);
}

DvdBox dvdSubtitleBox(const DvdSubtitleTrack& track) { return boxOf(CodeSpace::SubStreamId, track.StreamCode); }

} // namespace korvath::disc
