#pragma once
// A compressed stream cut into frames by its libavcodec parser. The parser is fed plain bytes;
// the chunks' time stamps are carried over by byte position (where the parser says each frame
// ends), so a chunk's times go to the first frame that starts in it.
// What the stream's headers say (picture size, rate, channels) is kept for the track: from the
// parser, or where a parser does not say it (the channels of AC-3 and DTS), from decoding the
// first frames.

#include "FrameSource.h"
#include "TrackProperties.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <deque>
#include <optional>

struct AVCodecContext;
struct AVCodecParserContext;

namespace korvath::mux {

class FrameCutter final : public FrameSource {
public:
    // frameRate: the video's, for the length of a frame; none: the one the stream's headers give.
    // Throws std::runtime_error when libavcodec has no parser for the codec.
    FrameCutter(AVCodecID codec, std::optional<Rational> frameRate);
    ~FrameCutter() override;
    FrameCutter(const FrameCutter&) = delete;
    FrameCutter& operator=(const FrameCutter&) = delete;

    void feed(const std::uint8_t* data, std::size_t size, const PacketTimes& times, std::vector<MuxFrame>& out) override;
    void finish(std::vector<MuxFrame>& out) override;
    void endPart(std::vector<MuxFrame>& out) override;
    void markJoin(std::vector<MuxFrame>& out) override;

    // What the stream's frames have shown of it so far; 0 where nothing yet.
    struct Format {
        int Width = 0, Height = 0;
        Rational FrameRate;
        int SampleRate = 0, Channels = 0;
    };
    const Format& format() const { return Found; }
    // The track's format is taken (the file's header is written): later frames are not looked at
    // for it.
    void keepFormat();

private:
    void parse(const std::uint8_t* data, int size, std::vector<MuxFrame>& out);
    void frame(const std::uint8_t* data, int size, std::uint64_t end, std::vector<MuxFrame>& out);
    Ticks frameLength() const;
    void learn(const MuxFrame& frame);

    AVCodecID Codec;
    std::optional<Rational> FrameRate;
    AVCodecContext* Context = nullptr;
    AVCodecParserContext* Parser = nullptr;
    AVCodecContext* Decoder = nullptr; // for an audio format the parser does not give
    Format Found;
    bool Learning = true;
    // Chunks that carried time stamps, by their place in the stream, until a frame takes them.
    struct Stamp {
        std::uint64_t Start, End;
        PacketTimes Times;
    };
    std::deque<Stamp> Stamps;
    static constexpr std::size_t MaxStamps = 4096;
    std::uint64_t Fed = 0; // bytes given to the parser
    std::optional<std::uint64_t> JoinAt; // markJoin()'s place in the stream, until a frame begins there
};

} // namespace korvath::mux
