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
            if (ReadWholeHeaders && s.PayloadKind != pkSkipPacket && s.PayloadKind != pkNone) {
                if (const std::size_t end = readWholeHeader(block, i, n); end != 0) {
                    i = s.SubHeaderLeft == 4 ? readSubHeader(block, end, n) : end;
                    continue;
                }
            }
        } else if (!headerStep(b) && b != 0x01) {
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
        if (Payload.deliver(s, block + i, chunk)) s.PendingPts = 0;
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
    s.PendingPts = 0;
    s.PacketHasPts = false;
    s.PacketHasDts = false;

    s.PayloadKind = StartCodeKinds[streamId];
    s.LengthBytesLeft = 2;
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

namespace {

std::uint32_t ptsOf(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} & 0x06) << 29 | std::uint32_t{p[1]} << 22 | (std::uint32_t{p[2]} & 0xFE) << 14 |
           std::uint32_t{p[3]} << 7 | (std::uint32_t{p[4]} & 0xFE) >> 1;
}

} // namespace

// Most packets have their whole header inside the block: it is read here in one go, with the
// same outcome as the byte steps. Anything else (a header cut by the block end, a field that
// does not fit the header length, a packet that ends in its header, a start code among the
// header bytes) is left to the byte steps: the result is 0 and nothing has changed. Otherwise
// the result is the index of the first byte after the header.
std::size_t PesParser::readWholeHeader(const std::uint8_t* block, std::size_t i, std::size_t n) {
    if (i + 5 >= n) return 0;
    const std::uint8_t* const length = block + i + 1;
    const std::size_t packetLength = std::size_t{length[0]} << 8 | length[1];
    const std::uint8_t flags = length[3];
    const std::size_t headerLength = length[4];
    const std::size_t afterLength = 3 + headerLength; // flag bytes, header length, header data
    if (packetLength <= afterLength || i + 2 + afterLength >= n) return 0;

    const std::uint8_t* const fields = length + 5;
    for (std::size_t j = 2; j < afterLength + 2; ++j)
        if (length[j] == 0x01 && length[j - 1] == 0 && length[j - 2] == 0) return 0;

    // A field is read when header bytes are left for it; one that is cut short goes to the steps.
    std::size_t at = 0;
    bool cut = false;
    const auto take = [&](std::size_t size) {
        if (at == headerLength) return false;
        if (headerLength - at < size) {
            cut = true;
            return false;
        }
        at += size;
        return true;
    };
    const bool video = St.PayloadKind == pkVideo;
    bool extensionDue = (flags & 0xC1) == 0x01;
    const std::uint8_t* pts = nullptr;
    const bool ptsAlone = (flags & 0xC0) == 0x80;
    if (ptsAlone || (flags & 0xC0) == 0xC0) {
        pts = fields + at;
        if (!take(ptsAlone ? 5 : 10)) pts = nullptr;
        extensionDue = pts != nullptr && video && (flags & 0x01);
    }
    int extFlags = -1;
    int streamIdExtension = -1;
    if (extensionDue && take(1)) {
        extFlags = fields[at - 1];
        bool secondDue = extFlags & 0x01;
        if (extFlags & 0x10) secondDue = take(2) && (extFlags & 0x01);
        if (secondDue && take(2)) streamIdExtension = fields[at - 1] & 0x7F;
    }
    if (cut) return 0;

    ParserState& s = St;
    const std::size_t end = i + 3 + afterLength;
    s.ShiftReg = std::uint32_t{block[end - 4]} << 24 | std::uint32_t{block[end - 3]} << 16 |
                 std::uint32_t{block[end - 2]} << 8 | block[end - 1];
    s.LengthBytesLeft = 0;
    s.PesBytesLeft = static_cast<std::int32_t>(packetLength - afterLength);
    s.PesFlags = flags;
    if (pts != nullptr) {
        s.PtsAccu = ptsOf(pts);
        (ptsAlone ? s.PendingPts : s.VideoPts) = s.PtsAccu;
        s.PacketPts = s.PtsAccu;
        s.PacketHasPts = true;
        if (Observer && !ptsAlone) {
            s.PacketDts = ptsOf(pts + 5);
            s.PacketHasDts = true;
        }
    }
    if (extFlags >= 0) s.ExtFlags = extFlags;
    if (streamIdExtension >= 0) {
        s.StreamIdExt = streamIdExtension;
        identifyExtension();
    }
    endOfHeader();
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

void PesParser::consumeHeaderByte() {
    --St.PesBytesLeft;
    --St.HeaderBytesLeft;
}

namespace {

// Byte k (1 to 5) of a 33-bit time stamp field into its low 32 bits.
void assembleTimeStamp(std::uint32_t& accu, int k, std::uint8_t b) {
    const std::uint32_t v = b;
    switch (k) {
    case 1: accu = (v & 0x06) << 29; break; // bit 32 and the marker bit are dropped
    case 2: accu |= v << 22; break;
    case 3: accu |= (v & 0xFE) << 14; break;
    case 4: accu |= v << 7; break;
    case 5: accu |= (v & 0xFE) >> 1; break;
    default: break;
    }
}

} // namespace

void PesParser::assemblePts(int k, std::uint8_t b) { assembleTimeStamp(St.PtsAccu, k, b); }

void PesParser::assembleDts(int k, std::uint8_t b) {
    assembleTimeStamp(St.PacketDts, k, b);
    if (k == 5) St.PacketHasDts = true;
}

bool PesParser::headerStep(std::uint8_t b) {
    ParserState& s = St;
    if (s.LengthBytesLeft == 2) {
        s.LengthBytesLeft = 1;
        return true;
    }
    if (s.LengthBytesLeft == 1) {
        s.LengthBytesLeft = 0;
        s.PesBytesLeft = static_cast<std::int32_t>(s.ShiftReg & 0xFFFF);
        if (s.PayloadKind == pkSkipPacket) s.SkipBytesLeft = s.PesBytesLeft;
        else if (s.PesBytesLeft > 0) s.FixedHeaderLeft = 3;
        // A packet of length 0 has no header and no payload: scanning goes on.
        return true;
    }
    if (s.FixedHeaderLeft > 0) {
        --s.PesBytesLeft;
        --s.FixedHeaderLeft;
        if (s.FixedHeaderLeft == 1) {
            s.PesFlags = b;
        } else if (s.FixedHeaderLeft == 0) {
            s.HeaderBytesLeft = b;
            if ((s.PesFlags & 0xC0) == 0x80) s.PtsBytesLeft = 5;
            if ((s.PesFlags & 0xC0) == 0xC0) s.PtsDtsBytesLeft = 10;
            if ((s.PesFlags & 0xC1) == 0x01) s.ExtFlagsLeft = 1;
            if (s.HeaderBytesLeft == 0) endOfHeader();
        }
    } else if (s.PtsBytesLeft > 0) {
        consumeHeaderByte();
        --s.PtsBytesLeft;
        assemblePts(5 - s.PtsBytesLeft, b);
        if (s.PtsBytesLeft == 0) {
            s.PendingPts = s.PtsAccu;
            s.PacketPts = s.PtsAccu;
            s.PacketHasPts = true;
            if (s.HeaderBytesLeft != 0 && s.PayloadKind == pkVideo && (s.PesFlags & 0x01)) s.ExtFlagsLeft = 1;
        }
        if (s.HeaderBytesLeft == 0) endOfHeader();
    } else if (s.PtsDtsBytesLeft > 0) {
        consumeHeaderByte();
        --s.PtsDtsBytesLeft;
        const int k = 10 - s.PtsDtsBytesLeft;
        if (k <= 5) assemblePts(k, b);
        if (k == 5) {
            s.VideoPts = s.PtsAccu;
            s.PacketPts = s.PtsAccu;
            s.PacketHasPts = true;
        }
        if (Observer && k > 5) assembleDts(k - 5, b);
        if (s.PtsDtsBytesLeft == 0 && s.HeaderBytesLeft != 0 && s.PayloadKind == pkVideo && (s.PesFlags & 0x01))
            s.ExtFlagsLeft = 1;
        if (s.HeaderBytesLeft == 0) endOfHeader();
    } else if (s.ExtFlagsLeft > 0) {
        consumeHeaderByte();
        --s.ExtFlagsLeft;
        s.ExtFlags = b;
        if (b & 0x10) s.PstdBytesLeft = 2;        // P-STD_buffer_flag
        else if (b & 0x01) s.Ext2BytesLeft = 2;   // PES_extension_flag_2
        if (s.HeaderBytesLeft == 0) endOfHeader();
    } else if (s.PstdBytesLeft > 0) {
        consumeHeaderByte();
        --s.PstdBytesLeft;
        if (s.PstdBytesLeft == 0 && (s.ExtFlags & 0x01)) s.Ext2BytesLeft = 2;
        if (s.HeaderBytesLeft == 0) endOfHeader();
    } else if (s.Ext2BytesLeft > 0) {
        consumeHeaderByte();
        --s.Ext2BytesLeft;
        if (s.Ext2BytesLeft == 0) {
            s.StreamIdExt = b & 0x7F;
            identifyExtension();
        }
        if (s.HeaderBytesLeft == 0) endOfHeader();
    } else if (s.HeaderBytesLeft > 0) {
        consumeHeaderByte(); // stuffing and fields not read above
        if (s.HeaderBytesLeft == 0) endOfHeader();
    } else if (s.SubHeaderLeft > 0) {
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
    // A packet that ends inside its headers has no payload; scanning resumes after it.
    if (s.PesBytesLeft <= 0) abandonPacket();
    return true;
}

// The header ends where PES_header_data_length says, also when a field it announced is cut short.
void PesParser::endOfHeader() {
    clearHeaderCounters();
    if (St.PayloadKind == pkPrivate) St.SubHeaderLeft = 4;
    else St.InPayload = true;
}

void PesParser::clearHeaderCounters() {
    ParserState& s = St;
    s.LengthBytesLeft = 0;
    s.FixedHeaderLeft = 0;
    s.HeaderBytesLeft = 0;
    s.PtsBytesLeft = 0;
    s.PtsDtsBytesLeft = 0;
    s.ExtFlagsLeft = 0;
    s.PstdBytesLeft = 0;
    s.Ext2BytesLeft = 0;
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
    if (found.TakesPendingPts) s.PendingPts = 0;
    s.SubHeaderLeft = 0;
    s.PayloadKind = pkSubpicture;
    s.InPayload = true;
}

// Three bytes after the sub_stream_id, which is now the top byte of the shift register.
void PesParser::identifyAudio() {
    ParserState& s = St;
    const Identification found = Registry.audio(static_cast<std::uint8_t>(s.ShiftReg >> 24), s.PendingPts);
    if (found.TakesPendingPts) s.PendingPts = 0;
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
    end.CutShort = s.PesBytesLeft > 0 || s.LengthBytesLeft > 0;
    if (s.PacketHasPts) end.Pts = s.PacketPts;
    if (s.PacketHasDts) end.Dts = s.PacketDts;
    Observer->packetEnd(end);
    PacketOpen = false;
}

void PesParser::finish() {
    if (Observer) observeEnd();
}

} // namespace korvath
