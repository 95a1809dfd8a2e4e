/*
 * Decides which stream a packet belongs to and what becomes of its payload. The identify methods
 * turn a code into a slot and a record, registering both on first sight, and leave the result in
 * the parser state; the payload handler then relies on those fields for each chunk. The first code
 * to claim a slot owns it, and payload of other codes in that slot is dropped. The read pass logs
 * what it finds, while the demux pass writes the ticked slots to their outputs.
 */
#include "StreamRouter.h"

#include "FrameCounter.h"

#include <cstdio>

namespace korvath {

namespace {

constexpr const char* SharesSlotLine = "   Shares its slot with an earlier stream: not demuxed";
constexpr const char* NotDemuxedLine = "   Not demuxed";

std::string hex8(std::uint32_t value) {
    // Eight digits and the terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

} // namespace

StreamRouter::StreamRouter(EngineState& state, MessageLog& log, const StreamSelection& selection,
                           const EngineOptions& options, const Formatter& format, const OutputSet& outputs,
                           std::uint8_t mode)
    : State(state), Log(log), Selection(selection), Options(options), Format(format), Outputs(outputs),
      ReadPass(mode == 0) {
    // Record 0 is a real index, so "not met yet" has to be -1.
    for (auto& space : RecordOf) space.fill(-1);
}

// Returns the record of a code, creating it on first sight. The code must be in the table, because
// the entry is used without a null test; the callers pass only such codes. slotTable is not
// touched when registersSlots is false, so it may then be null.
StreamRouter::Sighting StreamRouter::sight(CodeSpace space, std::uint8_t code, std::int32_t* slotTable,
                                           bool registersSlots) {
    auto& index = RecordOf[static_cast<int>(space)][code];
    if (index >= 0) return {index, false};

    const StreamCode* entry = findStreamCode(space, code);
    StreamRecord record;
    record.Entry = entry;
    record.Code = code;
    record.Slot = entry->slotOf(code);
    // Taken before the push_back below, when the size is the index that the new record will get.
    index = static_cast<std::int16_t>(State.Streams.size());

    if (!registersSlots) { // MPEG audio: reported, never demuxed
        if (ReadPass) {
            Log.log(firstSightLine(*entry, code));
            Log.log(NotDemuxedLine);
        }
    } else if (slotTable[record.Slot] >= 0 && slotTable[record.Slot] != code) {
        // Codes of different kinds can map to one slot: if 0x80 holds audio slot 0, a later 0xC0
        // also maps to slot 0. It gets a record but not the slot, so the ownership test in
        // handlePayload() drops its payload.
        record.SharesSlot = true;
        if (ReadPass) {
            Log.log(firstSightLine(*entry, code));
            Log.log(SharesSlotLine);
        }
    } else {
        slotTable[record.Slot] = code;
        if (ReadPass) Log.log(firstSightLine(*entry, code));
    }
    State.Streams.push_back(record);
    return {index, true};
}

void StreamRouter::identifyVideo(ParserState& s, std::uint8_t streamId) {
    // Gives the same slot as the code table: 0xE0 and 0xE2 are slot 0, 0xE1 and 0xE3 slot 1.
    s.VideoSlot = streamId & 1;
    s.VideoCode = streamId;
    s.VideoRecord = sight(CodeSpace::StreamId, streamId, State.VideoStreams, true).Record;
}

void StreamRouter::identifyExtension(ParserState& s) {
    if (s.StreamIdExt != 0x55 && s.StreamIdExt != 0x56) {
        s.PayloadKind = pkIgnore;
        return;
    }
    const auto ext = static_cast<std::uint8_t>(s.StreamIdExt);
    s.VideoSlot = ext - 0x55;
    s.VideoCode = ext;
    s.VideoRecord = sight(CodeSpace::StreamIdExtension, ext, State.VideoStreams, true).Record;
    s.PayloadKind = pkVideo;
}

void StreamRouter::noteMpegAudio(ParserState& s, std::uint8_t streamId) {
    s.MpegAudioRecord = sight(CodeSpace::StreamId, streamId, nullptr, false).Record;
}

void StreamRouter::identifySubpicture(ParserState& s, std::uint8_t id) {
    const bool regular = (id & 0xE0) == 0x20;
    // The top three bits pick the range and the low five the slot: 0x25 is regular and 0x65
    // extended, both slot 5.
    if (!regular && (id & 0xE0) != 0x60) return; // not a subpicture: the sub-stream header goes on

    s.SubSlot = id & 0x1F;
    s.SubCode = id;
    // Must be read before sight(), which fills the slot.
    const bool slotWasFree = State.SubStreams[s.SubSlot] < 0;
    s.SubRecord = sight(CodeSpace::SubStreamId, id, State.SubStreams, true).Record;
    if (regular) {
        if (slotWasFree && Options.details()) logPts(s.PendingPts);
        // In the demux pass the time stamp is kept, because handlePayload() puts it into the
        // record header.
        if (ReadPass) s.PendingPts = 0;
    }
    s.SubHeaderLeft = 0;
    s.PayloadKind = pkSubpicture;
    s.InPayload = true;
}

void StreamRouter::identifyAudio(ParserState& s) {
    // The id is the oldest of the four bytes in the register: 0x80010203 gives 0x80.
    const auto id = static_cast<std::uint8_t>(s.ShiftReg >> 24);
    const StreamCode* entry = findStreamCode(CodeSpace::SubStreamId, id);
    if (entry == nullptr || entry->Group != StreamGroup::Audio) {
        // Not an audio code of the table: the payload is passed over, never written.
        s.PendingPts = 0;
        s.PayloadKind = pkIgnore;
        s.InPayload = true;
        return;
    }
    s.AudioSlot = entry->slotOf(id);
    s.AudioType = entry->TypeCode;
    s.AudioId = id;
    const bool slotWasFree = State.AudioStreams[s.AudioSlot] < 0;
    s.AudioRecord = sight(CodeSpace::SubStreamId, id, State.AudioStreams, true).Record;
    // Saved before PendingPts is cleared, since the PTS line is logged only when the first payload
    // chunk arrives.
    if (slotWasFree) s.AudioFirstPts[s.AudioSlot] = s.PendingPts;
    s.PendingPts = 0;

    if (entry->Kind == StreamKind::Mlp) {
        // For MLP and LPCM the payload does not start yet: InPayload stays unset while the extra
        // header bytes are still to come.
        s.MlpHeaderLeft = entry->ExtraHeaderBytes;
    } else if (entry->Kind == StreamKind::Lpcm) {
        s.LpcmHeaderLeft = entry->ExtraHeaderBytes;
    } else {
        s.PayloadKind = pkAudio;
        s.InPayload = true;
    }
}

void StreamRouter::noteLpcmHeaderByte(ParserState& s, std::uint8_t b) {
    if (s.AudioRecord < 0) return;
    StreamRecord& record = State.Streams[s.AudioRecord];
    // The first header seen describes the stream; later ones are ignored.
    if (record.Lpcm) return;
    static constexpr int Bits[4] = {16, 20, 24, 0};
    static constexpr int Rates[4] = {48000, 96000, 44100, 32000};
    // Two bits of sample size, two of rate, and the low three hold channels less one: 0x91 is 24
    // bits, 96000 Hz, 2 channels.
    record.Lpcm = LpcmDetails{Bits[b >> 6], Rates[(b >> 4) & 3], (b & 7) + 1};
}

// Relies on the flag and not on the value, so a time stamp of 0 counts too. It is called before
// the ownership test, which gives slot sharers a first PTS as well.
void StreamRouter::takeFirstPts(const ParserState& s, int record) {
    auto& firstPts = State.Streams[record].FirstPts;
    if (s.PacketHasPts && !firstPts) firstPts = s.PacketPts;
}

void StreamRouter::logPts(std::uint32_t pts) { Log.log("   PTS = " + hex8(pts)); }

// The sink may keep the pointer, as OutputFile does, so the chunk must stay unchanged until the
// sink releases it.
void StreamRouter::write(ByteSink* out, const std::uint8_t* data, std::size_t length) {
    if (out != nullptr) out->writeHeld(data, length);
}

void StreamRouter::handlePayload(ParserState& s, const std::uint8_t* chunk, std::size_t length) {
    switch (s.PayloadKind) {
    case pkVideo: {
        // A 0xFD packet that named no stream before any video stream was identified has no slot.
        if (s.VideoSlot < 0) return;
        takeFirstPts(s, s.VideoRecord);
        if (State.VideoStreams[s.VideoSlot] != s.VideoCode) return; // a slot sharer: not demuxed
        const int slot = s.VideoSlot;
        const bool ticked = Selection.isTicked(StreamGroup::Video, slot);
        // The read pass counts every stream that owns a slot, the demux pass only the ticked ones.
        if (Options.countFrames() && (ReadPass || ticked)) {
            const std::uint32_t frames = CountVideoFrames(chunk, length, s.VideoType);
            State.FrameCount[slot] += static_cast<std::int32_t>(frames);
            State.Streams[s.VideoRecord].Frames += frames;
        }
        if (ReadPass) {
            // The flag allows one report per slot, so only the first chunk to get here is
            // analysed.
            if (Options.details() && !State.VideoPtsLogged[slot]) {
                State.VideoPtsLogged[slot] = 1;
                logPts(s.VideoPts);
                if (s.VideoType == vtVc1)
                    VC1Info(chunk, length, s.VideoPts, Log, Format, State.Streams[s.VideoRecord].Vc1.emplace());
            }
        } else if (ticked) {
            write(Outputs.VideoOut[slot], chunk, length);
        }
        return;
    }
    case pkAudio: {
        takeFirstPts(s, s.AudioRecord);
        if (State.AudioStreams[s.AudioSlot] != s.AudioId) return;
        const int slot = s.AudioSlot;
        if (ReadPass) {
            if (Options.details() && !State.AudioPtsLogged[slot]) {
                State.AudioPtsLogged[slot] = 1;
                logPts(s.AudioFirstPts[slot]);
                if (s.AudioType == atDolbyDigitalPlus)
                    DolbyInfo(chunk, length, slot, Log, State.Streams[s.AudioRecord].Dolby);
            }
        } else if (Selection.isTicked(StreamGroup::Audio, slot)) {
            write(Outputs.AudioOut[slot], chunk, length);
        }
        return;
    }
    case pkSubpicture: {
        takeFirstPts(s, s.SubRecord);
        if (State.SubStreams[s.SubSlot] != s.SubCode) return;
        const int slot = s.SubSlot;
        // Subpicture slots run to 31, but those from 16 up are never written; the test comes
        // before the slot is used to look up a tick or an output.
        if (ReadPass || slot >= 16 || !Selection.isTicked(StreamGroup::Subpicture, slot)) return;
        ByteSink* out = Outputs.SubOut[slot];
        if (out == nullptr) return;
        if (s.PendingPts != 0) {
            const std::uint32_t pts = s.PendingPts;
            // "SP", the time stamp with its lowest byte first, then four zeros: 0x00012345 is
            // stored as 45 23 01 00.
            const std::uint8_t header[10] = {'S', 'P',
                                             static_cast<std::uint8_t>(pts), static_cast<std::uint8_t>(pts >> 8),
                                             static_cast<std::uint8_t>(pts >> 16), static_cast<std::uint8_t>(pts >> 24),
                                             0, 0, 0, 0};
            // The header is a local array, so it goes through write(), which copies in OutputFile;
            // writeHeld() would keep a pointer to it after this call returns.
            out->write(header, sizeof header);
            // Later chunks of the same packet then follow without another header.
            s.PendingPts = 0;
        }
        out->writeHeld(chunk, length);
        return;
    }
    case pkMpegAudio:
        if (s.MpegAudioRecord >= 0) takeFirstPts(s, s.MpegAudioRecord);
        return; // MPEG audio has no slot of its own and is never written
    // Payload of the remaining kinds, such as pkIgnore, is dropped.
    default: return;
    }
}

} // namespace korvath
