// The muxer's thread: every packet queued is written, in order, whatever their sizes (a packet
// larger than the queue holds after a few small ones that do not wake the thread), and a
// failure is kept for the writer to say.

#include "MuxThread.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <vector>

namespace korvath::test {
namespace {

using mux::MuxThread;

// libavformat's "null" muxer over one data stream: it takes every packet and writes nothing.
class NullMuxer {
public:
    NullMuxer() {
        avformat_alloc_output_context2(&Context, nullptr, "null", nullptr);
        AVStream* stream = avformat_new_stream(Context, nullptr);
        stream->codecpar->codec_type = AVMEDIA_TYPE_DATA;
        stream->time_base = {1, 1000};
        EXPECT_GE(avformat_write_header(Context, nullptr), 0);
    }
    ~NullMuxer() { avformat_free_context(Context); }
    NullMuxer(const NullMuxer&) = delete;
    NullMuxer& operator=(const NullMuxer&) = delete;

    AVFormatContext& context() { return *Context; }

private:
    AVFormatContext* Context = nullptr;
};

void queue(MuxThread& thread, std::size_t size, std::int64_t dts) {
    AVPacket* packet = av_packet_alloc();
    ASSERT_EQ(av_new_packet(packet, static_cast<int>(size)), 0);
    packet->dts = packet->pts = dts;
    thread.write(*packet, 0);
    EXPECT_EQ(packet->buf, nullptr); // taken over
    av_packet_free(&packet);
}

TEST(MuxThread, WritesSmallAndOversizedPacketsWithoutWaitingForEver) {
    NullMuxer muxer;
    MuxThread thread(muxer.context());
    std::int64_t dts = 0;
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < 3; ++i) queue(thread, 1000, dts++);
        queue(thread, MuxThread::MaxWaitingBytes + 1, dts++);
        for (int i = 0; i < 80; ++i) queue(thread, MuxThread::WakeBytes / 4, dts++);
    }
    thread.drain();
    EXPECT_FALSE(thread.failure());
    EXPECT_GE(av_write_trailer(&muxer.context()), 0);
}

// A packet the muxer refuses (of a stream it does not have) is the failure kept, with its track.
TEST(MuxThread, KeepsTheFirstFailureAndItsTrack) {
    NullMuxer muxer;
    MuxThread thread(muxer.context());
    queue(thread, 100, 10);
    AVPacket* packet = av_packet_alloc();
    ASSERT_EQ(av_new_packet(packet, 100), 0);
    packet->dts = packet->pts = 15;
    packet->stream_index = 7;
    thread.write(*packet, 3);
    av_packet_free(&packet);
    queue(thread, 100, 20);
    thread.drain();
    ASSERT_TRUE(thread.failure());
    EXPECT_EQ(thread.failure()->Track, 3u);
    EXPECT_LT(thread.failure()->Result, 0);
}

} // namespace
} // namespace korvath::test
