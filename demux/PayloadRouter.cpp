/*
 * Takes each payload chunk the parser passes to deliver, books it in the stream's record in both
 * passes and, in the demux pass, writes it to the stream's sink. PayloadKind picks the handler,
 * and the StreamRef of that kind gives the record, slot and key, so the parser has to identify the
 * stream before its payload arrives. State kept per stream is indexed by Record, state kept per
 * slot by Slot. Several streams can share a slot, and ownsSlot decides which one its frame count,
 * log lines and regular output belong to.
 */
#include "PayloadRouter.h"

#include "FrameCounter.h"
#include "PtsLine.h"
#include "SpRecordWriter.h"

#include <algorithm>

namespace korvath {

// Everything but readPass is kept by reference and has to outlive the router.
PayloadRouter::PayloadRouter(EngineState& state, MessageLog& log, const StreamSelection& selection,
                             const EngineOptions& options, const Formatter& format, const OutputSet& outputs,
                             const StreamRegistry& registry, bool readPass)
    : State(state), Log(log), Selection(selection), Options(options), Format(format), Outputs(outputs),
      Registry(registry), ReadPass(readPass) {}

// The state is const here, so a used PendingPts is reported by the result instead of being
// cleared; only the subpicture path can return true.
bool PayloadRouter::deliver(const ParserState& s, const std::uint8_t* chunk, std::size_t length) {
    switch (s.PayloadKind) {
    case pkVideo: video(s, chunk, length); return false;
    case pkAudio: audio(s, chunk, length); return false;
    case pkSubpicture: return subpicture(s, chunk, length);
    case pkMpegAudio: mpegAudio(s, chunk, length); return false;
    default: return false;
    }
}

// Needs an identified stream: Entry is dereferenced and Slot used as an index, so a Slot of -1
// must be turned away before the call.
bool PayloadRouter::ownsSlot(const StreamRef& stream) const {
    return State.slotTable(stream.Entry->Group)[stream.Slot] == stream.key();
}

ByteSink* PayloadRouter::outputOf(const StreamRef& stream) const {
    const StreamGroup group = stream.Entry->Group;
    if (ReadPass || !Selection.isTicked(group, stream.Slot)) return nullptr;
    return ownsSlot(stream) ? Outputs.of(group, stream.Slot) : Outputs.ofStream(stream.key());
}

void PayloadRouter::writeAudio(ByteSink& out, const ParserState& s, const std::uint8_t* chunk, std::size_t length) {
    const StreamRecord& stream = State.Streams[static_cast<std::size_t>(s.Audio.Record)];
    // The format goes ahead of the bytes with each chunk, as nothing here remembers having sent
    // it.
    if (stream.Lpcm) out.lpcmFormat(*stream.Lpcm);
    out.payload(chunk, length, s.Audio.key(), s.Times);
}

// record must be a valid index, since -1 would turn into a huge size_t.
void PayloadRouter::noteChunk(const ParserState& s, int record, std::size_t length) {
    StreamRecord& stream = State.Streams[static_cast<std::size_t>(record)];
    stream.PayloadBytes += length;
    if (!s.Times.Pts) return;
    const Pts32 pts = *s.Times.Pts;
    ++stream.PtsCount;
    // The first PTS only sets the origin; the range and step fields change from the second one on.
    if (!stream.FirstPts) {
        stream.FirstPts = pts;
        return;
    }
    const Ticks offset = pts.since(*stream.FirstPts);
    stream.EarliestPtsOffset = std::min(stream.EarliestPtsOffset, offset);
    stream.LatestPtsOffset = std::max(stream.LatestPtsOffset, offset);
    // Steps count by size in either direction: an offset of 3000 followed by 1000 gives -2000,
    // compared as 2000.
    const Ticks step = offset - stream.LastPtsOffset;
    stream.LargestPtsStep = std::max(stream.LargestPtsStep, step < Ticks() ? -step : step);
    stream.LastPtsOffset = offset;
}

void PayloadRouter::searchPropertiesIn(int record, const std::uint8_t* chunk, std::size_t length) {
    const auto index = static_cast<std::size_t>(record);
    // Scanners are added up to index so that positions match the records: if record 2 comes first,
    // those for 0 and 1 are made too, each for its own stream's kind.
    while (Scanners.size() <= index)
        Scanners.emplace_back(headerReaderFor(State.Streams[Scanners.size()].Entry->Kind));
    Scanners[index].feed(chunk, length, State.Streams[index].Properties);
}

void PayloadRouter::video(const ParserState& s, const std::uint8_t* chunk, std::size_t length) {
    // A 0xFD packet that named no stream before any video stream was identified has no slot.
    if (s.Video.Slot < 0) return;
    noteChunk(s, s.Video.Record, length);
    searchProperties(s.Video.Record, chunk, length);
    if (!ownsSlot(s.Video)) { // a slot sharer: its own output, and no frame count or report
        if (ByteSink* out = outputOf(s.Video)) out->payload(chunk, length, s.Video.key(), s.Times);
        return;
    }
    const int slot = s.Video.Slot;
    StreamRecord& record = State.Streams[static_cast<std::size_t>(s.Video.Record)];
    const bool ticked = Selection.isTicked(StreamGroup::Video, slot);
    // The demux pass counts only ticked slots, the read pass all of them.
    if (Options.countFrames() && (ReadPass || ticked)) {
        const std::uint32_t frames = countVideoFrames(chunk, length, s.VideoType);
        State.FrameCount[slot] += static_cast<std::int32_t>(frames);
        record.Frames += frames;
    }
    if (ReadPass) {
        if (Options.details() && !State.VideoPtsLogged[slot]) {
            // Set at the slot's first chunk, whether or not that chunk holds a PTS, so the report
            // is made once.
            State.VideoPtsLogged[slot] = 1;
            Log.log(ptsLine(s.VideoPts));
            if (s.VideoType == vtVc1)
                reportVc1Sequence(chunk, length, s.VideoPts.value_or(Pts32{}).value(), Log, Format, record.Vc1.emplace());
        }
    } else if (ticked) {
        if (ByteSink* out = Outputs.of(StreamGroup::Video, slot)) out->payload(chunk, length, s.Video.key(), s.Times);
    }
}

void PayloadRouter::audio(const ParserState& s, const std::uint8_t* chunk, std::size_t length) {
    noteChunk(s, s.Audio.Record, length);
    searchProperties(s.Audio.Record, chunk, length);
    const int slot = s.Audio.Slot;
    // The detail report is the slot owner's; a stream sharing the slot is written all the same.
    if (ReadPass && ownsSlot(s.Audio) && Options.details() && !State.AudioPtsLogged[slot]) {
        State.AudioPtsLogged[slot] = 1;
        // The PTS comes from the registry because identifyAudio may already have cleared
        // PendingPts.
        Log.log(ptsLine(Registry.audioFirstPts(slot)));
        if (s.Audio.Entry->Kind == StreamKind::DolbyDigitalPlus)
            reportDolbyHeader(chunk, length, slot, Log, State.Streams[static_cast<std::size_t>(s.Audio.Record)].Dolby);
    }
    if (ByteSink* out = outputOf(s.Audio)) writeAudio(*out, s, chunk, length);
}

// MPEG audio is the whole PES payload: no sub-stream header, no detail report.
void PayloadRouter::mpegAudio(const ParserState& s, const std::uint8_t* chunk, std::size_t length) {
    const StreamRef& stream = s.MpegAudio;
    // Has to come before noteChunk, which indexes by record.
    if (stream.Record < 0) return;
    noteChunk(s, stream.Record, length);
    searchProperties(stream.Record, chunk, length);
    if (ReadPass) return;
    if (ByteSink* out = outputOf(stream)) out->payload(chunk, length, stream.key(), s.Times);
}

bool PayloadRouter::subpicture(const ParserState& s, const std::uint8_t* chunk, std::size_t length) {
    noteChunk(s, s.Sub.Record, length);
    // A packet with a time stamp starts a unit: its first bytes say its layout (the read pass
    // has taken PendingPts by now).
    if (s.Sub.Record >= 0 && s.Times.Pts) {
        StreamRecord& record = State.Streams[static_cast<std::size_t>(s.Sub.Record)];
        // The first layout recognised stays; later units do not change it.
        if (!record.SubLayout)
            if (const std::optional<SubpictureUnitSize> unit = subpictureUnitSize(chunk, length)) record.SubLayout = unit->Layout;
    }
    ByteSink* out = outputOf(s.Sub);
    if (out == nullptr) return false;
    const auto record = static_cast<std::size_t>(s.Sub.Record);
    // Grown only once an output is known, so a stream without one gets no entry of its own accord.
    if (UnitBounds.size() <= record) UnitBounds.resize(record + 1);
    // A position may come back only while PendingPts is set, as it is dereferenced below.
    const std::optional<std::size_t> at = UnitBounds[record].headerAt(chunk, length, s.PendingPts.has_value());
    if (!at) {
        out->payload(chunk, length, s.Sub.key(), s.Times);
        return false;
    }
    // Bytes before the new unit still belong to the one before: with 2000 bytes and a unit at 300,
    // 300 are written, then the record header, then 1700. At 0 the first write is left out.
    if (*at > 0) out->payload(chunk, *at, s.Sub.key(), s.Times);
    writeSpRecordHeader(*out, s.PendingPts->value());
    out->payload(chunk + *at, length - *at, s.Sub.key(), s.Times);
    // The parser now clears PendingPts, so a later chunk of this packet cannot open a second
    // record with the same time stamp.
    return true;
}

} // namespace korvath
