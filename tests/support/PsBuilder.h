#pragma once
// Builds MPEG-2 program streams (DVD VOB / HD DVD EVO) byte by byte, so a test fixture is a few
// lines of code:
//   PsBuilder b;
//   b.packHeader();
//   b.systemHeader({.VideoBound = 1, .AudioBound = 2});
//   b.pes(0xE0, payload, Pts{0x1234});
//   b.vc1(0x55, payload, PtsDts{0x2000, 0x1000});
//   b.privateAudio(0xC0, payload, Pts{0x3000});
//   b.subpicture(0x20, unit, Pts{0x4000});
//   b.padding(100);
//   Bytes file = b.bytes();
// Every field is written as the format lays it out (marker bits included), so the bytes are also
// what ffmpeg's program-stream demuxer reads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace korvath::test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t PackSize = 2048;
inline constexpr std::size_t PackHeaderSize = 14; // MPEG-2 pack header without stuffing

// Time stamps in 90 kHz units; all 33 bits are written (bit 32 included).
struct NoPts {};
struct Pts {
    std::uint64_t Value = 0;
};
struct PtsDts {
    std::uint64_t Presentation = 0;
    std::uint64_t Decode = 0;
};
using TimeStamp = std::variant<NoPts, Pts, PtsDts>;

// The five bytes of a PTS or DTS field: prefix is the 4-bit code before it (0x2 for a PTS
// alone, 0x3 for a PTS followed by a DTS, 0x1 for that DTS).
Bytes encodeTimeStamp(std::uint8_t prefix, std::uint64_t value);

struct PackHeader {
    std::uint64_t Scr = 0;          // 33-bit base, 90 kHz
    std::uint16_t ScrExtension = 0; // 9 bits, 27 MHz remainder
    std::uint32_t MuxRate = 75600;  // 22 bits, units of 50 bytes/s
    std::uint8_t Stuffing = 0;      // 0 to 7 bytes of 0xFF after the header
};

struct SystemStreamBound {
    std::uint8_t StreamId = 0xE0;
    bool ScaleKiB = true;       // P-STD_buffer_bound_scale: 1024-byte units, else 128
    std::uint16_t SizeBound = 232; // 13 bits
};

struct SystemHeader {
    std::uint8_t VideoBound = 1; // 5 bits
    std::uint8_t AudioBound = 1; // 6 bits
    std::uint32_t RateBound = 75600; // 22 bits, units of 50 bytes/s
    bool Fixed = false;
    bool Csps = false;
    bool AudioLock = true;
    bool VideoLock = true;
    bool PacketRateRestriction = false;
    std::vector<SystemStreamBound> Streams;
};

struct PstdBuffer {
    bool ScaleKiB = true;    // P-STD_buffer_scale
    std::uint16_t Size = 0;  // 13 bits
};

// The PES extension: the flags byte, then the P-STD buffer field when present, then the second
// extension (PES_extension_field_length 1 and the stream_id_extension byte, written as given, so
// a test may set its top bit) when StreamIdExtension is present.
struct PesExtension {
    std::optional<PstdBuffer> Pstd;
    std::optional<std::uint8_t> StreamIdExtension;
};

struct PesOptions {
    std::optional<PesExtension> Extension;
    std::size_t Stuffing = 0; // 0xFF bytes at the end of the header data
    // Overrides for malformed packets: the values written instead of the computed ones.
    std::optional<std::uint16_t> PacketLength;
    std::optional<std::uint8_t> HeaderDataLength;
};

// The header of a packet in an MPEG-1 pack (ISO/IEC 11172-1), before its time stamps.
struct Mpeg1PesOptions {
    std::size_t Stuffing = 0;               // 0xFF bytes first
    std::optional<std::uint16_t> StdBuffer; // '01', STD_buffer_scale 1 and this 13-bit size
    std::optional<std::uint8_t> Lead;       // written in place of the time stamps' field (a fault)
};

// The private stream 1 sub-stream header after the sub_stream_id. Its size follows from the id:
// LPCM (0xA0-0xAF) 6 bytes, MLP (0xB0-0xBF) 4 bytes, every other id 3 bytes.
struct AudioHeader {
    std::uint8_t FrameHeaders = 1;          // number_of_frame_headers
    std::uint16_t FirstAccessUnit = 1;      // first_access_unit_pointer
    std::uint8_t LpcmFrameNumber = 0;       // LPCM: emphasis, mute and frame number byte
    std::uint8_t LpcmFormat = 0x01;         // LPCM: see lpcmFormatByte(); 16 bit, 48 kHz, 2 channels
    std::uint8_t LpcmDynamicRange = 0x80;   // LPCM: 0x80 is "no dynamic range control"
    std::uint8_t MlpExtra = 0;              // MLP: the fourth byte
};

// The LPCM quantisation / sampling rate / channels byte: bits 7-6 quantisation (16, 20, 24 bit),
// bits 5-4 rate (48000, 96000, 44100, 32000), bits 2-0 channels - 1. Throws on other values.
std::uint8_t lpcmFormatByte(int bits, int rate, int channels);

// Bytes of the sub-stream header after the sub_stream_id for this id.
std::size_t audioSubHeaderSize(std::uint8_t subStreamId);
Bytes audioSubHeader(std::uint8_t subStreamId, const AudioHeader& header);

struct PsmEntry {
    std::uint8_t StreamType = 0x02; // 0x02 MPEG-2 video, 0x1B H.264, 0x81 AC-3, ...
    std::uint8_t StreamId = 0xE0;
};

// The parts one after the other.
Bytes join(std::initializer_list<Bytes> parts);

// A payload cut into pieces of at most maxPiece bytes (at least one piece, even when empty).
std::vector<Bytes> splitPayload(const Bytes& payload, std::size_t maxPiece);

class PsBuilder {
public:
    // 14-byte pack header (plus Stuffing bytes); starts a new pack for fillPack().
    PsBuilder& packHeader(const PackHeader& header = {});
    PsBuilder& systemHeader(const SystemHeader& header = {});
    // 12-byte MPEG-1 pack header ('0010', SCR, mux_rate); starts a new pack for fillPack().
    PsBuilder& mpeg1PackHeader(std::uint64_t scr = 0, std::uint32_t muxRate = 3528);
    // A packet with the MPEG-1 header: stuffing, STD buffer field, then PTS, PTS and DTS, or 0x0F.
    PsBuilder& mpeg1Pes(std::uint8_t streamId, const Bytes& payload, TimeStamp stamp = NoPts{},
                        const Mpeg1PesOptions& options = {});

    // A PES packet of any stream id with the MPEG-2 header: flags, time stamps, extension, stuffing.
    PsBuilder& pes(std::uint8_t streamId, const Bytes& payload, TimeStamp stamp = NoPts{},
                   const PesOptions& options = {});
    // HD DVD VC-1: stream_id 0xFD with PES_extension_flag_2 and this stream_id_extension.
    PsBuilder& vc1(std::uint8_t streamIdExtension, const Bytes& payload, TimeStamp stamp = NoPts{},
                   PesOptions options = {});

    // Private stream 1 (0xBD): the sub_stream_id, then body as given.
    PsBuilder& privateStream1(std::uint8_t subStreamId, const Bytes& body, TimeStamp stamp = NoPts{},
                              const PesOptions& options = {});
    // Private stream 1 audio: sub_stream_id, the sub-stream header of its kind, then payload.
    PsBuilder& privateAudio(std::uint8_t subStreamId, const Bytes& payload, TimeStamp stamp = NoPts{},
                            const AudioHeader& header = {}, const PesOptions& options = {});
    // Subpicture (0x20-0x3F) or extended subpicture (0x60-0x7F): sub_stream_id, then data.
    PsBuilder& subpicture(std::uint8_t subStreamId, const Bytes& data, TimeStamp stamp = NoPts{},
                          const PesOptions& options = {});
    // A subpicture unit spread over packets of at most maxPiece data bytes, as discs carry it:
    // the first packet has the PTS, the others none. With ownPacks each packet gets a pack header
    // before it and the pack is filled with padding.
    PsBuilder& subpictureUnit(std::uint8_t subStreamId, const Bytes& unit, Pts pts, std::size_t maxPiece,
                              bool ownPacks = false);

    // Padding stream (0xBE) with bodySize bytes of fill after its length field.
    PsBuilder& padding(std::size_t bodySize, std::uint8_t fill = 0xFF);
    // Padding stream whose body is given (a test may hide start codes in it).
    PsBuilder& paddingWith(const Bytes& body);
    // Private stream 2 (0xBF, navigation data).
    PsBuilder& privateStream2(const Bytes& body);
    // Program stream map (0xBC) listing these streams, with its CRC.
    PsBuilder& programStreamMap(const std::vector<PsmEntry>& entries);

    // Fills the pack begun by the last packHeader() to PackSize bytes with one padding packet.
    // Throws when the pack is already too full for one (1 to 5 bytes left, or overfull).
    PsBuilder& fillPack();

    PsBuilder& raw(const Bytes& data);

    const Bytes& bytes() const { return Data; }
    Bytes take() { return std::move(Data); }
    std::size_t size() const { return Data.size(); }

private:
    void packet(std::uint8_t streamId, const Bytes& body);
    void startCode(std::uint8_t id);

    Bytes Data;
    std::size_t PackStart = 0;
};

} // namespace korvath::test
