/*
 * Turns stream codes into identifications and keeps one record per code met. Each identification
 * goes through sight(), which looks the code up in the table, claims its slot or marks it shared,
 * and appends a record on the first meeting; later packets only get the stored index back. Slot
 * owners and records live in the engine state, while the code-to-record index is this object's
 * own.
 */
#include "StreamRegistry.h"

#include "PtsLine.h"

namespace korvath {

namespace {

constexpr const char* SharesSlotLine = "   Shares its slot with an earlier stream: written to its own file";

} // namespace

StreamRegistry::StreamRegistry(EngineState& state, MessageLog& log, const EngineOptions& options, bool readPass)
    : State(state), Log(log), Options(options), ReadPass(readPass) {
    // Zero is a valid record index, so the value-initialised array must be overwritten before the
    // first lookup.
    for (auto& space : RecordOf) space.fill(-1);
}

// The code must be in the table, since the entry is dereferenced unchecked.
StreamRef StreamRegistry::sight(CodeSpace space, std::uint8_t code) {
    const StreamCode* entry = findStreamCode(space, code);
    auto& index = RecordOf[static_cast<int>(space)][code];
    if (index >= 0) return {entry, entry->slotOf(code), code, index};

    StreamRecord record;
    record.Entry = entry;
    record.Code = code;
    record.Slot = entry->slotOf(code);
    // Taken before the push_back below, so the size is the new record's index; index is a
    // reference, so this also marks the code as met.
    index = static_cast<std::int16_t>(State.Streams.size());

    SlotOwner& owner = State.slotTable(entry->Group)[record.Slot];
    const StreamKey key{space, code};
    // Codes of one group can meet in a slot: 0x81 (DD) and 0x89 (DTS-HD) both give audio slot 1.
    // The first keeps it.
    if (owner && *owner != key) {
        record.SharesSlot = true;
        if (ReadPass) {
            Log.log(firstSightLine(*entry, code));
            Log.log(SharesSlotLine);
        }
    } else {
        owner = key;
        if (ReadPass) Log.log(firstSightLine(*entry, code));
    }
    State.Streams.push_back(record);
    return {entry, record.Slot, code, index};
}

Identification StreamRegistry::video(std::uint8_t streamId) {
    return {sight(CodeSpace::StreamId, streamId)};
}

Identification StreamRegistry::extension(std::uint8_t streamIdExtension) {
    if (findStreamCode(CodeSpace::StreamIdExtension, streamIdExtension) == nullptr) return {{}, pkIgnore};
    return {sight(CodeSpace::StreamIdExtension, streamIdExtension), pkVideo};
}

Identification StreamRegistry::mpegAudio(std::uint8_t streamId) {
    return {sight(CodeSpace::StreamId, streamId), pkMpegAudio};
}

Identification StreamRegistry::subpicture(std::uint8_t id, std::optional<Pts32> pendingPts) {
    const StreamCode* entry = findStreamCode(CodeSpace::SubStreamId, id);
    if (entry == nullptr || entry->Group != StreamGroup::Subpicture) return {}; // the sub-stream header goes on

    // Must be read before sight(), which may claim the slot.
    const bool slotWasFree = !State.SubStreams[entry->slotOf(id)];
    Identification found{sight(CodeSpace::SubStreamId, id), pkSubpicture};
    // A regular subpicture's time stamp is reported with its slot, and used up in the read pass.
    if (entry->Kind == StreamKind::Subpicture) {
        if (slotWasFree && Options.details()) Log.log(ptsLine(pendingPts));
        found.TakesPendingPts = ReadPass;
    }
    return found;
}

Identification StreamRegistry::audio(std::uint8_t id, std::optional<Pts32> pendingPts) {
    const StreamCode* entry = findStreamCode(CodeSpace::SubStreamId, id);
    // Not an audio code of the table: the payload is passed over, never written.
    if (entry == nullptr || entry->Group != StreamGroup::Audio) return {{}, pkIgnore, 0, true};

    const bool slotWasFree = !State.AudioStreams[entry->slotOf(id)];
    Identification found{sight(CodeSpace::SubStreamId, id), pkAudio, entry->ExtraHeaderBytes, true};
    // A later stream sharing the slot leaves the first owner's time stamp in place.
    if (slotWasFree) AudioFirstPts[found.Stream.Slot] = pendingPts;
    return found;
}

void StreamRegistry::noteLpcmHeader(int record, std::uint8_t b) {
    if (record < 0) return;
    StreamRecord& stream = State.Streams[static_cast<std::size_t>(record)];
    // Only the first header byte noted for a record counts.
    if (stream.Lpcm) return;
    static constexpr int Bits[4] = {16, 20, 24, 0};
    static constexpr int Rates[4] = {48000, 96000, 44100, 32000};
    // For example 0x41 gives 20 bits, 48000 Hz and 2 channels, so a bit rate of 1920000.
    const LpcmDetails lpcm{Bits[b >> 6], Rates[(b >> 4) & 3], (b & 7) + 1};
    stream.Lpcm = lpcm;
    stream.Properties.Channels = lpcm.Channels;
    stream.Properties.SampleRate = lpcm.SamplingRate;
    // Size code 3 maps to 0 bits, and the bit rate is then left as it was.
    if (lpcm.QuantisationBits != 0)
        stream.Properties.BitRate = static_cast<std::uint32_t>(lpcm.Channels * lpcm.SamplingRate * lpcm.QuantisationBits);
}

} // namespace korvath
