#include "FrameCutter.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace korvath::mux {

namespace {

// A parser's repeat_pict is the fields a picture shows less one (a frame 1, one with a repeated
// field 2; an H.264 field 0), but VC-1's is 0 for a frame without pulldown flags.
int fieldsOf(AVCodecID codec, int repeatPict) {
    return codec == AV_CODEC_ID_VC1 && repeatPict == 0 ? 2 : repeatPict + 1;
}

} // namespace

FrameCutter::FrameCutter(AVCodecID codec, std::optional<Rational> frameRate) : Codec(codec), FrameRate(frameRate) {
    Parser = av_parser_init(codec);
    if (!Parser) throw std::runtime_error(std::string("libavcodec has no parser for ") + avcodec_get_name(codec));
    Context = avcodec_alloc_context3(nullptr);
    if (!Context) {
        av_parser_close(Parser);
        throw std::bad_alloc();
    }
    Context->codec_id = codec;
    Context->codec_type = avcodec_get_type(codec);
}

FrameCutter::~FrameCutter() {
    av_parser_close(Parser);
    avcodec_free_context(&Context);
    avcodec_free_context(&Decoder);
}

void FrameCutter::feed(const std::uint8_t* data, std::size_t size, const PacketTimes& times, std::vector<MuxFrame>& out) {
    if (size == 0) return;
    if (times.Pts) Stamps.push_back({Fed, Fed + size, times});
    // A stream the parser finds no frame in keeps no more than the latest times.
    if (Stamps.size() > MaxStamps) Stamps.pop_front();
    Fed += size;
    // A parser reads up to AV_INPUT_BUFFER_PADDING_SIZE bytes past what it is given: the chunk is
    // parsed where it lies but for its last bytes, which are parsed from a padded copy (a parser
    // frames a stream the same however it is split). An int's worth at a time.
    constexpr std::size_t Most = std::numeric_limits<int>::max() / 2;
    const std::size_t inPlace = size > AV_INPUT_BUFFER_PADDING_SIZE ? size - AV_INPUT_BUFFER_PADDING_SIZE : 0;
    for (std::size_t at = 0; at < inPlace;) {
        const std::size_t piece = std::min(inPlace - at, Most);
        parse(data + at, static_cast<int>(piece), out);
        at += piece;
    }
    std::uint8_t tail[2 * AV_INPUT_BUFFER_PADDING_SIZE] = {};
    std::copy(data + inPlace, data + size, tail);
    parse(tail, static_cast<int>(size - inPlace), out);
}

void FrameCutter::finish(std::vector<MuxFrame>& out) {
    std::uint8_t* frameData = nullptr;
    int frameSize = 0;
    av_parser_parse2(Parser, Context, &frameData, &frameSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    if (frameSize > 0) frame(frameData, frameSize, Fed, out); // the last frame ends the stream
}

void FrameCutter::markJoin(std::vector<MuxFrame>& /*out*/) { JoinAt = Fed; }

void FrameCutter::endPart(std::vector<MuxFrame>& out) {
    finish(out);
    // A parser is not fed again after its last frame: the next part gets a new one.
    av_parser_close(Parser);
    Parser = av_parser_init(Codec);
    if (!Parser) throw std::bad_alloc();
    Stamps.clear();
    Fed = 0;
    JoinAt.reset();
}

void FrameCutter::parse(const std::uint8_t* data, int size, std::vector<MuxFrame>& out) {
    int stalled = 0;
    while (size > 0) {
        std::uint8_t* frameData = nullptr;
        int frameSize = 0;
        const int used = av_parser_parse2(Parser, Context, &frameData, &frameSize, data, size, AV_NOPTS_VALUE,
                                          AV_NOPTS_VALUE, 0);
        if (used < 0) throw std::runtime_error(std::string("the ") + avcodec_get_name(Codec) + " parser failed");
        data += used;
        size -= used;
        if (frameSize > 0) frame(frameData, frameSize, static_cast<std::uint64_t>(Parser->next_frame_offset), out);
        // A parser may take nothing on a call (one that has just found its sync), never for long.
        stalled = used == 0 && frameSize == 0 ? stalled + 1 : 0;
        if (stalled > 16) throw std::runtime_error(std::string("the ") + avcodec_get_name(Codec) + " parser stopped");
    }
}

void FrameCutter::frame(const std::uint8_t* data, int size, std::uint64_t end, std::vector<MuxFrame>& out) {
    MuxFrame next;
    // Room for the padding a packet wants: the writer hands the bytes on without a copy.
    next.Data.reserve(static_cast<std::size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE);
    next.Data.assign(data, data + size);
    // Where the frame starts in the stream: it ends where the parser says the next one starts
    // (a parser may drop bytes before a sync, so frames need not follow one another exactly).
    const std::uint64_t start = end - static_cast<std::uint64_t>(size);
    // A chunk in which no frame started loses its times; the first frame to start in one takes them.
    while (!Stamps.empty() && Stamps.front().End <= start) Stamps.pop_front();
    if (!Stamps.empty() && Stamps.front().Start <= start) {
        next.Times = Stamps.front().Times;
        Stamps.pop_front();
    }
    if (JoinAt && start >= *JoinAt) {
        next.AfterJoin = true;
        JoinAt.reset();
    }
    if (Context->codec_type == AVMEDIA_TYPE_VIDEO) {
        next.Key = Parser->key_frame == 1 || Parser->pict_type == AV_PICTURE_TYPE_I;
        next.Bidirectional = Parser->pict_type == AV_PICTURE_TYPE_B;
        next.Duration = Ticks(frameLength().count() * fieldsOf(Codec, Parser->repeat_pict) / 2);
        // H.264's parser gives the picture order count: two a frame, 0 at an IDR picture.
        if (Codec == AV_CODEC_ID_H264) next.ShownAfterIdr = Ticks(frameLength().count() * Parser->output_picture_number / 2);
    } else if (Parser->duration > 0 && Context->sample_rate > 0) {
        next.Duration = Ticks(static_cast<std::int64_t>(Parser->duration) * TicksPerSecond / Context->sample_rate);
    }
    if (Learning) learn(next);
    out.push_back(std::move(next));
}

void FrameCutter::keepFormat() {
    Learning = false;
    avcodec_free_context(&Decoder);
}

void FrameCutter::learn(const MuxFrame& frame) {
    if (Context->codec_type == AVMEDIA_TYPE_VIDEO) {
        Found.Width = Parser->width > 0 ? Parser->width : Context->width;
        Found.Height = Parser->height > 0 ? Parser->height : Context->height;
        Found.FrameRate = {Context->framerate.num, Context->framerate.den};
        return;
    }
    Found.SampleRate = Context->sample_rate;
    Found.Channels = Context->ch_layout.nb_channels;
    if (Found.SampleRate > 0 && Found.Channels > 0) return;
    // The decoder says what the parser does not, frame by frame until the format is kept: one
    // decoder for them all (opening one costs more than decoding a frame).
    if (!Decoder) {
        const AVCodec* codec = avcodec_find_decoder(Codec);
        if (!codec || !(Decoder = avcodec_alloc_context3(codec))) return;
        if (avcodec_open2(Decoder, codec, nullptr) < 0) {
            avcodec_free_context(&Decoder);
            return;
        }
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* decoded = av_frame_alloc();
    if (packet && decoded && av_new_packet(packet, static_cast<int>(frame.Data.size())) == 0) {
        std::copy(frame.Data.begin(), frame.Data.end(), packet->data);
        if (avcodec_send_packet(Decoder, packet) == 0 && avcodec_receive_frame(Decoder, decoded) == 0) {
            Found.SampleRate = decoded->sample_rate;
            Found.Channels = decoded->ch_layout.nb_channels;
        }
    }
    av_frame_free(&decoded);
    av_packet_free(&packet);
}

Ticks FrameCutter::frameLength() const {
    Rational rate = FrameRate.value_or(Rational{Context->framerate.num, Context->framerate.den});
    if (rate.Num <= 0 || rate.Den <= 0) return Ticks(0);
    return Ticks((TicksPerSecond * rate.Den + rate.Num / 2) / rate.Num);
}

} // namespace korvath::mux
