#include "PesParser.h"

#include "PayloadRouter.h"
#include "StreamCodes.h"
#include "StreamRegistry.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace korvath {

namespace {

// The kind of packet each start code opens, from the code table: a stream id of the table opens
// its group's payload (MPEG audio its own), the extended stream id the group of the extension
// codes (video, named by stream_id_extension); pkNone is no start code at all.
constexpr PacketKind payloadOf(const StreamCode& entry) {
    if (entry.Kind == StreamKind::MpegAudio) return pkMpegAudio;
    return entry.Group == StreamGroup::Video ? pkVideo : entry.Group == StreamGroup::Audio ? pkAudio : pkSubpicture;
}

constexpr std::array<PacketKind, 256> makeStartCodeKinds() {
    std::array<PacketKind, 256> kinds{};
    for (const StreamCode& entry : CodeTable) {
        if (entry.Space == CodeSpace::StreamId)
            for (int id = entry.First; id <= entry.Last; ++id) kinds[id] = payloadOf(entry);
        else if (entry.Space == CodeSpace::StreamIdExtension)
            kinds[ExtendedStreamId] = payloadOf(entry);
    }
    kinds[PrivateStream1] = pkPrivate;
    for (std::uint8_t id : SkippedStreamIds) kinds[id] = pkSkipPacket;
    return kinds;
}

// The video type of a packet with the extended stream id, before its extension names the stream.
constexpr std::uint8_t makeExtendedVideoType() {
    for (const StreamCode& entry : CodeTable)
        if (entry.Space == CodeSpace::StreamIdExtension) return entry.TypeCode;
    return 0;
}

constexpr std::uint8_t ExtendedVideoType = makeExtendedVideoType();

constexpr std::array<PacketKind, 256> StartCodeKinds = makeStartCodeKinds();

// The index of the next 01 byte from at on, or n. Gaps between packets are mostly short (a
// pack header), so a few bytes are looked at here before the library's search takes over.
std::size_t nextOne(const std::uint8_t* block, std::size_t at, std::size_t n) {
    for (const std::size_t near = std::min(n, at + 16); at < near; ++at)
        if (block[at] == 0x01) return at;
    const auto* one = static_cast<const std::uint8_t*>(std::memchr(block + at, 0x01, n - at));
    return one != nullptr ? static_cast<std::size_t>(one - block) : n;
}

} // namespace

void PesParser::parse(const std::uint8_t* block, std::size_t n) {
    ParserState& s = St;
    if (s.PackKindDue && n > 0) notePackKind(block[0]);
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = block[i];
        s.ShiftReg = (s.ShiftReg << 8) | b;
        if (s.InPayload) {
            if (s.PesBytesLeft > 0) {
                i += payloadStep(block, i, n);
                continue;
            }
            s.InPayload = false; // nothing left to hand on: this byte is scanned
        }
        if (s.SkipBytesLeft > 0) {
            i += skipStep(block, i, n);
            continue;
        }
        if ((s.ShiftReg & 0xFFFFFF00u) == 0x00000100u && StartCodeKinds[b] != pkNone) {
            if (Observer) observeStart(i, b);
            startPacket(b);
            // An MPEG-1 header's length shows only as it is read: the byte steps read it.
            if (ReadWholeHeaders && s.Packs == PackKind::Mpeg2 && s.PayloadKind != pkSkipPacket && s.PayloadKind != pkNone) {
                if (const std::size_t end = readWholeHeader(block, i, n); end != 0) {
                    i = s.SubHeaderLeft == 4 ? readSubHeader(block, end, n) : end;
                    continue;
                }
            }
        } else if (!headerStep(b) && b != 0x01) {
            if (b == PackStartCode && (s.ShiftReg & 0xFFFFFF00u) == 0x00000100u) {
                if (i + 1 < n) notePackKind(block[i + 1]);
                else s.PackKindDue = true;
            }
            // Scanning: only a byte after a 01 byte can complete a start code, so the bytes up
            // to the next 01 need no step of their own, just their place in the shift register.
            const std::size_t stop = nextOne(block, i + 1, n);
            for (std::size_t j = stop > i + 5 ? stop - 4 : i + 1; j < stop; ++j) s.ShiftReg = (s.ShiftReg << 8) | block[j];
            i = stop;
            continue;
        }
        ++i;
    }
}

// A payload goes on as one chunk per packet and block. Only the chunk's first byte has entered
// the shift register.
std::size_t PesParser::payloadStep(const std::uint8_t* block, std::size_t i, std::size_t n) {
    ParserState& s = St;
    const std::size_t chunk = std::min<std::size_t>(static_cast<std::size_t>(s.PesBytesLeft), n - i);
    s.ChunkLen = static_cast<std::int32_t>(chunk);
    if (Observer) Observer->payload(block + i, chunk);
    switch (s.PayloadKind) {
    case pkVideo:
    case pkAudio:
    case pkMpegAudio:
    case pkSubpicture:
        if (Payload.deliver(s, block + i, chunk)) s.PendingPts.reset();
        break;
    default: break;
    }
    s.PesBytesLeft -= s.ChunkLen;
    if (s.PesBytesLeft <= 0) s.InPayload = false;
    return chunk;
}

// Skipped bytes are not scanned for start codes, but they still pass through the shift register,
// so a start code that begins in their last bytes is seen.
std::size_t PesParser::skipStep(const std::uint8_t* block, std::size_t i, std::size_t n) {
    ParserState& s = St;
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(s.SkipBytesLeft), n - i);
    if (Observer) Observer->payload(block + i, count);
    for (std::size_t j = std::max(i + 1, i + count >= 4 ? i + count - 4 : i + 1); j < i + count; ++j)
        s.ShiftReg = (s.ShiftReg << 8) | block[j];
    s.SkipBytesLeft -= static_cast<std::int32_t>(count);
    s.PesBytesLeft -= static_cast<std::int32_t>(count);
    return count;
}

void PesParser::startPacket(std::uint8_t streamId) {
    ParserState& s = St;
    // A new packet: nothing of an earlier, malformed one may run on into it, and a PTS is only
    // ever the PTS of the packet being read.
    clearHeaderCounters();
    s.SubHeaderLeft = 0;
    s.AudioHeaderLeft = 0;
    s.PesBytesLeft = 0;
    s.PendingPts.reset();
    s.Times = {};

    s.PayloadKind = StartCodeKinds[streamId];
    enterField(PesField::PacketLength);
    if (s.PayloadKind == pkVideo) {
        if (streamId == ExtendedStreamId) {
            s.VideoType = ExtendedVideoType;
        } else {
            s.Video = Registry.video(streamId).Stream;
            s.VideoType = s.Video.Entry->TypeCode;
        }
    } else if (s.PayloadKind == pkMpegAudio) {
        s.MpegAudio = Registry.mpegAudio(streamId).Stream;
    }
}

// Most packets have their whole header inside the block: it is read here field by field, as the
// byte steps read it, without their checks at every byte (the header of a packet in an MPEG-2
// pack: its length is known from its first bytes). Anything else (a header cut by the
// block end, a packet that ends in its header, a start code among the header bytes) is left to
// the byte steps: the result is 0 and nothing has changed. Otherwise the result is the index of
// the first byte after the header.
std::size_t PesParser::readWholeHeader(const std::uint8_t* block, std::size_t i, std::size_t n) {
    if (i + 5 >= n) return 0;
    const std::uint8_t* const length = block + i + 1;
    const std::size_t packetLength = std::size_t{length[0]} << 8 | length[1];
    const std::size_t afterLength = 3 + std::size_t{length[4]}; // flags bytes, header length, header data
    if (packetLength <= afterLength || i + 2 + afterLength >= n) return 0;
    for (std::size_t j = 2; j < afterLength + 2; ++j)
        if (length[j] == 0x01 && length[j - 1] == 0 && length[j - 2] == 0) return 0;

    ParserState& s = St;
    const std::uint8_t* at = length;
    PesField field = PesField::PacketLength;
    do {
        const PesFieldRow& row = pesField(field);
        const bool headerData = row.Counts == FieldCount::PacketAndHeaderData;
        std::size_t size = row.Length != 0 ? row.Length : s.HeaderBytesLeft;
        // A field cut short by the end of the header data ends with the header, unread.
        const bool whole = !headerData || size <= s.HeaderBytesLeft;
        if (!whole) size = s.HeaderBytesLeft;
        if (row.Counts != FieldCount::Neither) s.PesBytesLeft -= static_cast<std::int32_t>(size);
        if (headerData) s.HeaderBytesLeft = static_cast<std::uint8_t>(s.HeaderBytesLeft - size);
        const std::uint8_t* const bytes = at;
        at += size;
        field = whole ? endOfField(field, bytes) : PesField::None;
        if (headerData && s.HeaderBytesLeft == 0) {
            endOfHeader();
            field = PesField::None;
        }
    } while (field != PesField::None);

    const std::size_t end = static_cast<std::size_t>(at - block);
    s.ShiftReg = std::uint32_t{block[end - 4]} << 24 | std::uint32_t{block[end - 3]} << 16 |
                 std::uint32_t{block[end - 2]} << 8 | block[end - 1];
    return end;
}

// The sub-stream header of a private stream 1 packet whose PES header was just read whole, taken
// as far as it lies in the block and leaves payload in the packet, with the outcome of the byte
// steps; they take over wherever this stops. The result is the index of the next byte to step.
std::size_t PesParser::readSubHeader(const std::uint8_t* block, std::size_t at, std::size_t n) {
    ParserState& s = St;
    // Bytes after the sub_stream_id that make up the rest of the header, by what it turns out to be.
    const auto take = [&](std::size_t count) {
        if (at + count > n || s.PesBytesLeft <= static_cast<std::int32_t>(count)) return false;
        std::uint32_t window = s.ShiftReg;
        for (std::size_t k = 0; k < count; ++k) {
            window = window << 8 | block[at + k];
            if ((window & 0xFFFFFF00u) == 0x00000100u && StartCodeKinds[block[at + k]] != pkNone) return false;
        }
        s.ShiftReg = window;
        s.PesBytesLeft -= static_cast<std::int32_t>(count);
        at += count;
        return true;
    };
    if (!take(1)) return at;
    s.SubHeaderLeft = 3;
    identifySubpicture(block[at - 1]);
    if (s.InPayload || !take(3)) return at;
    s.SubHeaderLeft = 0;
    identifyAudio();
    const std::uint8_t audioHeader = s.AudioHeaderLeft;
    if (audioHeader == 0 || !take(audioHeader)) return at;
    s.AudioHeaderLeft = 0;
    if (s.Audio.Entry->Kind == StreamKind::Lpcm) Registry.noteLpcmHeader(s.Audio.Record, block[at - 2]);
    startAudioPayload();
    return at;
}

// What the end of each header field does: what its bytes set, and the field that follows.
PesField PesParser::endOfField(PesField field, const std::uint8_t* bytes) {
    ParserState& s = St;
    switch (field) {
    case PesField::PacketLength:
        s.PesBytesLeft = static_cast<std::int32_t>(std::uint32_t{bytes[0]} << 8 | bytes[1]);
        if (s.PayloadKind == pkSkipPacket) {
            s.SkipBytesLeft = s.PesBytesLeft;
            return PesField::None;
        }
        // A packet of length 0 has no header and no payload: scanning goes on.
        if (s.PesBytesLeft == 0) return PesField::None;
        return s.Packs == PackKind::Mpeg1 ? PesField::Mpeg1Lead : PesField::FixedHeader;
    case PesField::FixedHeader:
        s.PesFlags = bytes[1];
        s.HeaderBytesLeft = bytes[2];
        if (s.HeaderBytesLeft == 0) {
            endOfHeader();
            return PesField::None;
        }
        switch (s.PesFlags & pesflags::PtsDtsFlags) {
        case pesflags::PtsAlone: return PesField::Pts;
        case pesflags::PtsAndDts: return PesField::PairPts;
        case pesflags::NoTimeStamps:
            return (s.PesFlags & pesflags::Extension) ? PesField::ExtensionFlags : PesField::HeaderRest;
        default: return PesField::HeaderRest;
        }
    case PesField::Pts:
        s.PendingPts = s.Times.Pts = timeStampOf(bytes);
        return extensionAfterTimeStamps();
    case PesField::PairPts:
        s.VideoPts = s.Times.Pts = timeStampOf(bytes);
        return PesField::PairDts;
    case PesField::PairDts:
        s.Times.Dts = timeStampOf(bytes);
        return extensionAfterTimeStamps();
    case PesField::ExtensionFlags:
        s.ExtFlags = bytes[0];
        if (s.ExtFlags & pesflags::PstdBuffer) return PesField::PstdBuffer;
        return (s.ExtFlags & pesflags::Extension2) ? PesField::Extension2 : PesField::HeaderRest;
    case PesField::PstdBuffer:
        return (s.ExtFlags & pesflags::Extension2) ? PesField::Extension2 : PesField::HeaderRest;
    case PesField::Extension2:
        s.StreamIdExt = bytes[1] & pesflags::StreamIdExtension;
        identifyExtension();
        return PesField::HeaderRest;
    case PesField::Mpeg1Lead: {
        const std::uint8_t lead = bytes[0];
        if (lead == pesflags::Mpeg1Stuffing) return PesField::Mpeg1Lead;
        if ((lead & pesflags::Mpeg1StdMask) == pesflags::Mpeg1Std) return PesField::Mpeg1StdBuffer;
        if ((lead & pesflags::Mpeg1TimeMask) == pesflags::Mpeg1PtsAlone) return PesField::Mpeg1Pts;
        if ((lead & pesflags::Mpeg1TimeMask) == pesflags::Mpeg1PtsAndDts) return PesField::Mpeg1PairPts;
        // 0x0F: no time stamps. Any other byte is no header this parser knows: its payload is
        // scanned over, not taken.
        if (lead == 0x0F) endOfHeader();
        else abandonPacket();
        return PesField::None;
    }
    case PesField::Mpeg1StdBuffer: return PesField::Mpeg1Lead;
    case PesField::Mpeg1Pts:
        s.PendingPts = s.Times.Pts = timeStampOf(bytes);
        // The first video PTS of the log is that of a PTS and DTS field in an MPEG-2 header; an
        // MPEG-1 video stream mostly has PTS alone, which it reports instead.
        if (s.PayloadKind == pkVideo) s.VideoPts = s.Times.Pts;
        endOfHeader();
        return PesField::None;
    case PesField::Mpeg1PairPts:
        s.VideoPts = s.Times.Pts = timeStampOf(bytes);
        return PesField::Mpeg1PairDts;
    case PesField::Mpeg1PairDts:
        s.Times.Dts = timeStampOf(bytes);
        endOfHeader();
        return PesField::None;
    case PesField::HeaderRest: // ends with the header data
    case PesField::None: break;
    }
    return PesField::None;
}

void PesParser::notePackKind(std::uint8_t afterStartCode) {
    St.PackKindDue = false;
    if (const std::optional<PackKind> kind = packKindOf(afterStartCode)) St.Packs = *kind;
}

// Only a video packet's extension is read after its time stamps; without time stamps, any
// packet's is.
PesField PesParser::extensionAfterTimeStamps() const {
    return St.PayloadKind == pkVideo && (St.PesFlags & pesflags::Extension) ? PesField::ExtensionFlags
                                                                               : PesField::HeaderRest;
}

void PesParser::enterField(PesField field) {
    ParserState& s = St;
    const PesFieldRow& row = pesField(field);
    s.Field = field;
    // The lead byte stays where it was read, as the field's first.
    s.FieldBytesRead = row.OpenedByLead ? 1 : 0;
    s.FieldBytesLeft = row.Length != 0 || field == PesField::None ? row.Length - s.FieldBytesRead : s.HeaderBytesLeft;
}

void PesParser::fieldStep(std::uint8_t b) {
    ParserState& s = St;
    const PesFieldRow& row = pesField(s.Field);
    if (row.Counts != FieldCount::Neither) --s.PesBytesLeft;
    if (row.Counts == FieldCount::PacketAndHeaderData) --s.HeaderBytesLeft;
    if (s.FieldBytesRead < MaxKeptFieldBytes) s.FieldBytes[s.FieldBytesRead++] = b;
    if (--s.FieldBytesLeft == 0) enterField(endOfField(s.Field, s.FieldBytes));
    // The header ends where PES_header_data_length says, also when a field it announced is cut short.
    if (row.Counts == FieldCount::PacketAndHeaderData && s.HeaderBytesLeft == 0) endOfHeader();
    // A packet that ends inside its headers has no payload; scanning resumes after it.
    if (row.Counts != FieldCount::Neither && s.PesBytesLeft <= 0) abandonPacket();
}

bool PesParser::headerStep(std::uint8_t b) {
    ParserState& s = St;
    if (s.Field != PesField::None) {
        fieldStep(b);
        return true;
    }
    if (s.SubHeaderLeft > 0) {
        --s.PesBytesLeft;
        --s.SubHeaderLeft;
        if (s.SubHeaderLeft == 3) identifySubpicture(b);
        else if (s.SubHeaderLeft == 0) identifyAudio();
    } else if (s.AudioHeaderLeft > 0) {
        --s.PesBytesLeft;
        --s.AudioHeaderLeft;
        // The second LPCM header byte holds quantisation, rate and channels.
        if (s.AudioHeaderLeft == 1 && s.Audio.Entry->Kind == StreamKind::Lpcm) Registry.noteLpcmHeader(s.Audio.Record, b);
        if (s.AudioHeaderLeft == 0) startAudioPayload();
    } else {
        return false; // scanning
    }
    if (s.PesBytesLeft <= 0) abandonPacket();
    return true;
}

void PesParser::endOfHeader() {
    clearHeaderCounters();
    if (St.PayloadKind == pkPrivate) St.SubHeaderLeft = 4;
    else St.InPayload = true;
}

void PesParser::clearHeaderCounters() {
    ParserState& s = St;
    s.Field = PesField::None;
    s.FieldBytesLeft = 0;
    s.FieldBytesRead = 0;
    s.HeaderBytesLeft = 0;
    s.SkipBytesLeft = 0;
}

void PesParser::abandonPacket() {
    clearHeaderCounters();
    St.SubHeaderLeft = 0;
    St.AudioHeaderLeft = 0;
    St.InPayload = false;
    St.PesBytesLeft = 0;
}

// After the stream_id_extension of a 0xFD packet. A 0xFD packet without one keeps the video
// stream of the packet before.
void PesParser::identifyExtension() {
    if (Observer) Observer->subStreamId(static_cast<std::uint8_t>(St.StreamIdExt));
    const Identification found = Registry.extension(static_cast<std::uint8_t>(St.StreamIdExt));
    if (found.Stream.Record >= 0) St.Video = found.Stream;
    St.PayloadKind = found.Payload;
}

// At the sub_stream_id: a subpicture's payload starts with the next byte; any other id goes on
// through the sub-stream header.
void PesParser::identifySubpicture(std::uint8_t subStreamId) {
    ParserState& s = St;
    if (Observer) Observer->subStreamId(subStreamId);
    const Identification found = Registry.subpicture(subStreamId, s.PendingPts);
    if (found.Payload == pkNone) return;
    s.Sub = found.Stream;
    if (found.TakesPendingPts) s.PendingPts.reset();
    s.SubHeaderLeft = 0;
    s.PayloadKind = pkSubpicture;
    s.InPayload = true;
}

// Three bytes after the sub_stream_id, which is now the top byte of the shift register.
void PesParser::identifyAudio() {
    ParserState& s = St;
    const Identification found = Registry.audio(static_cast<std::uint8_t>(s.ShiftReg >> 24), s.PendingPts);
    if (found.TakesPendingPts) s.PendingPts.reset();
    if (found.Stream.Record >= 0) s.Audio = found.Stream;
    if (found.HeaderLeft > 0) {
        s.AudioHeaderLeft = found.HeaderLeft;
        return;
    }
    s.PayloadKind = found.Payload; // pkIgnore for an id that is not audio: passed over
    s.InPayload = true;
}

void PesParser::startAudioPayload() {
    St.PayloadKind = pkAudio;
    St.InPayload = true;
}

// The start code's 00 00 01 began three bytes before the stream id, perhaps in the block before.
void PesParser::observeStart(std::size_t i, std::uint8_t streamId) {
    observeEnd();
    Observer->packetStart(BlockOffset + i - 3, streamId);
    PacketOpen = true;
}

void PesParser::observeEnd() {
    if (!PacketOpen) return;
    const ParserState& s = St;
    PacketEnd end;
    end.CutShort = s.PesBytesLeft > 0 || s.Field == PesField::PacketLength;
    if (s.Times.Pts) end.Pts = s.Times.Pts->value();
    if (s.Times.Dts) end.Dts = s.Times.Dts->value();
    Observer->packetEnd(end);
    PacketOpen = false;
}

void PesParser::finish() {
    if (Observer) observeEnd();
}

} // namespace korvath
