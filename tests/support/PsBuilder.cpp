/*
 * Serialises MPEG program-stream elements into one growing buffer, Data, each builder method
 * appending its bytes and returning the builder so that calls chain in stream order. The
 * private-stream methods work by layers: an audio sub-header goes before the samples, a sub-stream
 * id before that, and pes puts the time stamps and the length in front. Both kinds of pack header
 * record where the pack begins in PackStart, from which fillPack works out the padding, so a
 * pack's header must come before its packets and fillPack after them.
 */
#include "PsBuilder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace korvath::test {

namespace {

// PES_packet_length doesn't count these bytes, so they are taken off wherever a length is worked
// out from a whole packet.
constexpr std::size_t PesFixedHeader = 6; // start code and PES_packet_length
constexpr std::size_t MaxPesLength = 0xFFFF;

// Big-endian, as multi-byte fields are in MPEG streams. Bits above the low 16 are dropped, so
// callers check or split larger values first.
void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void append(Bytes& out, const Bytes& data) { out.insert(out.end(), data.begin(), data.end()); }

// The MPEG-2 CRC: most significant bit first, starting from all ones, with no final inversion. The
// CRC-32 of zip files reflects and inverts its bits and gives other values.
std::uint32_t crc32Mpeg(const Bytes& data) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::uint8_t byte : data) {
        // The register shifts left, so each byte enters at the top.
        crc ^= static_cast<std::uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000) ? (crc << 1) ^ 0x04C11DB7 : crc << 1;
    }
    return crc;
}

} // namespace

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Spreads 33 bits over five bytes, with a marker bit of 1 after each group so that the field can't
// imitate a start code; higher bits are dropped. 90000 (one second) with prefix 2 gives 21 00 05
// BF 21.
Bytes encodeTimeStamp(std::uint8_t prefix, std::uint64_t value) {
    // prefix(4) ts[32..30] marker | ts[29..15] marker | ts[14..0] marker
    return {
        static_cast<std::uint8_t>((prefix << 4) | ((value >> 29) & 0x0E) | 0x01),
        static_cast<std::uint8_t>(value >> 22),
        static_cast<std::uint8_t>(((value >> 14) & 0xFE) | 0x01),
        static_cast<std::uint8_t>(value >> 7),
        static_cast<std::uint8_t>(((value << 1) & 0xFE) | 0x01),
    };
}

// Two bits of sample size, two of rate, a zero bit and three of channel count less one: 24 bits,
// 96000 Hz and 6 channels give 0x95.
std::uint8_t lpcmFormatByte(int bits, int rate, int channels) {
    int quant = 0;
    switch (bits) {
    case 16: quant = 0; break;
    case 20: quant = 1; break;
    case 24: quant = 2; break;
    default: throw std::invalid_argument("LPCM quantisation must be 16, 20 or 24 bits");
    }
    int freq = 0;
    switch (rate) {
    case 48000: freq = 0; break;
    case 96000: freq = 1; break;
    case 44100: freq = 2; break;
    case 32000: freq = 3; break;
    default: throw std::invalid_argument("LPCM rate must be 48000, 96000, 44100 or 32000");
    }
    if (channels < 1 || channels > 8) throw std::invalid_argument("LPCM channels must be 1 to 8");
    return static_cast<std::uint8_t>((quant << 6) | (freq << 4) | (channels - 1));
}

// Counts the bytes between the sub-stream id and the audio data, without the id itself. Ids 0xA0
// to 0xAF get the LPCM layout, 0xB0 to 0xBF the MLP one, and the rest the three bytes common to
// all.
std::size_t audioSubHeaderSize(std::uint8_t subStreamId) {
    if ((subStreamId & 0xF0) == 0xA0) return 6;
    if ((subStreamId & 0xF0) == 0xB0) return 4;
    return 3;
}

Bytes audioSubHeader(std::uint8_t subStreamId, const AudioHeader& header) {
    // The braces make a vector holding this one value; parentheses would make it a size.
    Bytes out{header.FrameHeaders};
    put16(out, header.FirstAccessUnit);
    const std::size_t size = audioSubHeaderSize(subStreamId);
    if (size == 6) {
        out.push_back(header.LpcmFrameNumber);
        out.push_back(header.LpcmFormat);
        out.push_back(header.LpcmDynamicRange);
    } else if (size == 4) {
        out.push_back(header.MlpExtra);
    }
    return out;
}

// Cuts in order, the last piece taking the remainder: 5000 bytes at 2000 a piece give 2000, 2000
// and 1000.
std::vector<Bytes> splitPayload(const Bytes& payload, std::size_t maxPiece) {
    if (maxPiece == 0) throw std::invalid_argument("splitPayload: maxPiece must be positive");
    std::vector<Bytes> pieces;
    for (std::size_t at = 0; at < payload.size(); at += maxPiece) {
        const auto end = payload.begin() + static_cast<std::ptrdiff_t>(std::min(payload.size(), at + maxPiece));
        pieces.emplace_back(payload.begin() + static_cast<std::ptrdiff_t>(at), end);
    }
    // An empty payload still gives one empty piece, so subpictureUnit writes a packet carrying the
    // time stamp even for an empty unit.
    if (pieces.empty()) pieces.emplace_back();
    return pieces;
}

void PsBuilder::startCode(std::uint8_t id) {
    Data.insert(Data.end(), {0x00, 0x00, 0x01, id});
}

void PsBuilder::packet(std::uint8_t streamId, const Bytes& body) {
    // Checked before the start code is written, so a body that is too long leaves Data as it was.
    if (body.size() > MaxPesLength) throw std::length_error("PES packet body over 65535 bytes");
    startCode(streamId);
    put16(Data, static_cast<std::uint32_t>(body.size()));
    append(Data, body);
}

PsBuilder& PsBuilder::mpeg1PackHeader(std::uint64_t scr, std::uint32_t muxRate) {
    // Taken before the start code, because the header counts towards the pack's size in fillPack.
    PackStart = Data.size();
    startCode(0xBA);
    // '0010' scr[32..30] 1 | scr[29..22] | scr[21..15] 1 | scr[14..7] | scr[6..0] 1 | 1 rate(22) 1
    const Bytes scrField = encodeTimeStamp(0x2, scr);
    append(Data, scrField);
    const std::uint32_t rate = muxRate & 0x3FFFFF;
    Data.push_back(static_cast<std::uint8_t>(0x80 | (rate >> 15)));
    Data.push_back(static_cast<std::uint8_t>(rate >> 7));
    Data.push_back(static_cast<std::uint8_t>((rate << 1) | 0x01));
    return *this;
}

PsBuilder& PsBuilder::mpeg1Pes(std::uint8_t streamId, const Bytes& payload, TimeStamp stamp,
                               const Mpeg1PesOptions& options) {
    // An MPEG-1 packet has no header length: a reader tells stuffing, buffer size and time stamps
    // apart by their leading bits, so they must come in this order.
    Bytes body(options.Stuffing, 0xFF);
    if (options.StdBuffer) {
        // '01', the scale bit set (units of 1024 bytes), then 13 bits of size: 230 becomes 60 E6.
        body.push_back(static_cast<std::uint8_t>(0x60 | ((*options.StdBuffer >> 8) & 0x1F)));
        body.push_back(static_cast<std::uint8_t>(*options.StdBuffer));
    }
    // Lead takes the place of the whole time stamp field, and the stamp is then ignored. With
    // neither, 0x0F tells the reader that no time stamp follows.
    if (options.Lead) body.push_back(*options.Lead);
    else if (const auto* pts = std::get_if<Pts>(&stamp)) append(body, encodeTimeStamp(0x2, pts->Value));
    else if (const auto* both = std::get_if<PtsDts>(&stamp))
        append(body, join({encodeTimeStamp(0x3, both->Presentation), encodeTimeStamp(0x1, both->Decode)}));
    else body.push_back(0x0F);
    append(body, payload);
    packet(streamId, body);
    return *this;
}

PsBuilder& PsBuilder::packHeader(const PackHeader& header) {
    // The count has only three bits in the header's last byte; a larger one would spill into the
    // reserved bits.
    if (header.Stuffing > 7) throw std::invalid_argument("pack stuffing is at most 7 bytes");
    PackStart = Data.size();
    startCode(0xBA);
    // An SCR of 90000 with extension 0 comes out as 44 00 16 FC 84 01.
    const std::uint64_t scr = header.Scr;
    const std::uint32_t ext = header.ScrExtension & 0x1FF;
    const std::uint32_t rate = header.MuxRate & 0x3FFFFF;
    // '01' scr[32..30] 1 scr[29..28] | scr[27..20] | scr[19..15] 1 scr[14..13] | scr[12..5] |
    // scr[4..0] 1 ext[8..7] | ext[6..0] 1 | rate(22) 1 1 | reserved(5) stuffing(3)
    Data.push_back(static_cast<std::uint8_t>(0x44 | ((scr >> 27) & 0x38) | ((scr >> 28) & 0x03)));
    Data.push_back(static_cast<std::uint8_t>(scr >> 20));
    Data.push_back(static_cast<std::uint8_t>(((scr >> 12) & 0xF8) | 0x04 | ((scr >> 13) & 0x03)));
    Data.push_back(static_cast<std::uint8_t>(scr >> 5));
    Data.push_back(static_cast<std::uint8_t>(((scr << 3) & 0xF8) | 0x04 | ((ext >> 7) & 0x03)));
    Data.push_back(static_cast<std::uint8_t>(((ext << 1) & 0xFE) | 0x01));
    Data.push_back(static_cast<std::uint8_t>(rate >> 14));
    Data.push_back(static_cast<std::uint8_t>(rate >> 6));
    Data.push_back(static_cast<std::uint8_t>(((rate << 2) & 0xFC) | 0x03));
    Data.push_back(static_cast<std::uint8_t>(0xF8 | header.Stuffing));
    Data.insert(Data.end(), header.Stuffing, 0xFF);
    return *this;
}

PsBuilder& PsBuilder::systemHeader(const SystemHeader& header) {
    const std::uint32_t rate = header.RateBound & 0x3FFFFF;
    Bytes body{
        static_cast<std::uint8_t>(0x80 | (rate >> 15)),
        static_cast<std::uint8_t>(rate >> 7),
        static_cast<std::uint8_t>(((rate << 1) & 0xFE) | 0x01),
        static_cast<std::uint8_t>(((header.AudioBound & 0x3F) << 2) | (header.Fixed ? 2 : 0) | (header.Csps ? 1 : 0)),
        static_cast<std::uint8_t>((header.AudioLock ? 0x80 : 0) | (header.VideoLock ? 0x40 : 0) | 0x20 |
                                  (header.VideoBound & 0x1F)),
        static_cast<std::uint8_t>((header.PacketRateRestriction ? 0x80 : 0) | 0x7F),
    };
    // Three bytes a stream: the id, then '11', the scale bit and 13 bits of size. A bound of 232
    // KiB ends in E0 E8.
    for (const SystemStreamBound& stream : header.Streams) {
        body.push_back(stream.StreamId);
        body.push_back(static_cast<std::uint8_t>(0xC0 | (stream.ScaleKiB ? 0x20 : 0) | ((stream.SizeBound >> 8) & 0x1F)));
        body.push_back(static_cast<std::uint8_t>(stream.SizeBound));
    }
    packet(0xBB, body);
    return *this;
}

PsBuilder& PsBuilder::pes(std::uint8_t streamId, const Bytes& payload, TimeStamp stamp, const PesOptions& options) {
    // Gathered apart from Data because the flags and the header data length, which stand before
    // these fields, depend on them.
    Bytes fields;
    std::uint8_t flags = 0;
    if (const auto* pts = std::get_if<Pts>(&stamp)) {
        flags |= 0x80;
        append(fields, encodeTimeStamp(0x2, pts->Value));
    } else if (const auto* both = std::get_if<PtsDts>(&stamp)) {
        // With both stamps the PTS has prefix 3 and the DTS prefix 1; a PTS alone has prefix 2.
        flags |= 0xC0;
        append(fields, encodeTimeStamp(0x3, both->Presentation));
        append(fields, encodeTimeStamp(0x1, both->Decode));
    }
    if (const auto& ext = options.Extension) {
        flags |= 0x01;
        // private data, pack header field, sequence counter: absent; reserved bits set
        fields.push_back(static_cast<std::uint8_t>(0x0E | (ext->Pstd ? 0x10 : 0) | (ext->StreamIdExtension ? 0x01 : 0)));
        if (ext->Pstd) {
            fields.push_back(static_cast<std::uint8_t>(0x40 | (ext->Pstd->ScaleKiB ? 0x20 : 0) | ((ext->Pstd->Size >> 8) & 0x1F)));
            fields.push_back(static_cast<std::uint8_t>(ext->Pstd->Size));
        }
        if (ext->StreamIdExtension) {
            fields.push_back(0x81); // marker, PES_extension_field_length 1
            fields.push_back(*ext->StreamIdExtension);
        }
    }
    // Stuffing comes last and counts towards the header data length, which is how a reader skips
    // it.
    fields.insert(fields.end(), options.Stuffing, 0xFF);
    if (fields.size() > 0xFF) throw std::length_error("PES header data over 255 bytes");

    // The 3 stands for two flag bytes and the header data length. A PTS and 2000 bytes of payload
    // give 3 + 5 + 2000 = 2008, written 07 D8.
    const std::size_t length = 3 + fields.size() + payload.size();
    // A given PacketLength is written as it is and lifts this limit; the payload still goes out in
    // full, so the declared length may differ from the real one.
    if (!options.PacketLength && length > MaxPesLength) throw std::length_error("PES packet over 65535 bytes");
    startCode(streamId);
    put16(Data, options.PacketLength.value_or(static_cast<std::uint16_t>(length)));
    Data.push_back(0x80); // '10', not scrambled, no priority, alignment, copyright or original flag
    Data.push_back(flags);
    Data.push_back(options.HeaderDataLength.value_or(static_cast<std::uint8_t>(fields.size())));
    append(Data, fields);
    append(Data, payload);
    return *this;
}

// Works on its own copy of the options: a P-STD buffer set there is kept, while the stream id
// extension is overwritten.
PsBuilder& PsBuilder::vc1(std::uint8_t streamIdExtension, const Bytes& payload, TimeStamp stamp, PesOptions options) {
    if (!options.Extension) options.Extension = PesExtension{};
    options.Extension->StreamIdExtension = streamIdExtension;
    return pes(0xFD, payload, stamp, options);
}

PsBuilder& PsBuilder::privateStream1(std::uint8_t subStreamId, const Bytes& body, TimeStamp stamp,
                                     const PesOptions& options) {
    Bytes payload{subStreamId};
    append(payload, body);
    return pes(0xBD, payload, stamp, options);
}

PsBuilder& PsBuilder::privateAudio(std::uint8_t subStreamId, const Bytes& payload, TimeStamp stamp,
                                   const AudioHeader& header, const PesOptions& options) {
    Bytes body = audioSubHeader(subStreamId, header);
    append(body, payload);
    return privateStream1(subStreamId, body, stamp, options);
}

PsBuilder& PsBuilder::subpicture(std::uint8_t subStreamId, const Bytes& data, TimeStamp stamp,
                                 const PesOptions& options) {
    return privateStream1(subStreamId, data, stamp, options);
}

// Only the first piece carries the PTS, the rest continuing the same unit. With ownPacks, maxPiece
// must leave room for the headers and either no gap or one that padding can fill; otherwise
// fillPack throws with the earlier pieces already written.
PsBuilder& PsBuilder::subpictureUnit(std::uint8_t subStreamId, const Bytes& unit, Pts pts, std::size_t maxPiece,
                                     bool ownPacks) {
    bool first = true;
    for (const Bytes& piece : splitPayload(unit, maxPiece)) {
        if (ownPacks) packHeader();
        subpicture(subStreamId, piece, first ? TimeStamp{pts} : TimeStamp{NoPts{}});
        if (ownPacks) fillPack();
        first = false;
    }
    return *this;
}

PsBuilder& PsBuilder::padding(std::size_t bodySize, std::uint8_t fill) {
    return paddingWith(Bytes(bodySize, fill));
}

PsBuilder& PsBuilder::paddingWith(const Bytes& body) {
    packet(0xBE, body);
    return *this;
}

// Like padding, this stream has no flags or time stamps: the body follows the length directly.
PsBuilder& PsBuilder::privateStream2(const Bytes& body) {
    packet(0xBF, body);
    return *this;
}

PsBuilder& PsBuilder::programStreamMap(const std::vector<PsmEntry>& entries) {
    Bytes section{0x00, 0x00, 0x01, 0xBC, 0x00, 0x00}; // length patched below
    section.push_back(0x80); // current_next_indicator, version 0
    section.push_back(0x01); // marker
    put16(section, 0);       // program_stream_info_length
    put16(section, static_cast<std::uint32_t>(entries.size() * 4));
    for (const PsmEntry& entry : entries) {
        section.push_back(entry.StreamType);
        section.push_back(entry.StreamId);
        put16(section, 0); // elementary_stream_info_length
    }
    // Two entries make 20 bytes so far, so the length is 20 - 6 + 4 = 18.
    const std::size_t length = section.size() - PesFixedHeader + 4; // with the CRC
    section[4] = static_cast<std::uint8_t>(length >> 8);
    section[5] = static_cast<std::uint8_t>(length);
    // The CRC covers the start code and the length too, so it can be taken only once the length is
    // patched in.
    const std::uint32_t crc = crc32Mpeg(section);
    put16(section, crc >> 16);
    put16(section, crc & 0xFFFF);
    append(Data, section);
    return *this;
}

PsBuilder& PsBuilder::fillPack() {
    const std::size_t used = Data.size() - PackStart;
    if (used == PackSize) return *this;
    // The size test comes first because the unsigned subtraction would wrap in an overfull pack. A
    // gap of 1 to 5 bytes can't hold a padding packet's start code and length; 6 gives an empty
    // one, and 48 a body of 42.
    if (used > PackSize || PackSize - used < PesFixedHeader)
        throw std::logic_error("fillPack: " + std::to_string(used) + " bytes in the pack leave no room for padding");
    return padding(PackSize - used - PesFixedHeader);
}

// Nothing is checked or framed here, but the bytes count towards the current pack in fillPack.
PsBuilder& PsBuilder::raw(const Bytes& data) {
    append(Data, data);
    return *this;
}

} // namespace korvath::test
