/*
 * Hands packets from the calling thread to one muxing thread through a queue bounded in bytes.
 * write() appends under Lock; run() swaps the whole queue out and muxes it with Lock released, so
 * queueing goes on meanwhile. WaitingBytes falls only as each packet is done, so the bound also
 * covers packets already taken out.
 */
#include "MuxThread.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

#include <new>
#include <utility>

namespace korvath::mux {

// Thread is the last member, so the lock, conditions and queue exist before run() uses them.
MuxThread::MuxThread(AVFormatContext& context) : Context(context), Thread([this] { run(); }) {}

MuxThread::~MuxThread() { stop(true); }

void MuxThread::write(AVPacket& packet, std::size_t track) {
    AVPacket* queued = av_packet_alloc();
    if (!queued) throw std::bad_alloc();
    av_packet_move_ref(queued, &packet);
    const auto size = static_cast<std::size_t>(queued->size);
    bool wake = false;
    {
        std::unique_lock<std::mutex> hold(Lock);
        // With 15 MiB waiting, a 2 MiB packet waits until 14 MiB or less is left. A packet above
        // the limit passes once nothing waits, or it would block for ever.
        if (WaitingBytes > 0 && WaitingBytes + size > MaxWaitingBytes) {
            // What waits is less than a wake-up's worth when a large frame comes.
            WriteWaits = true;
            Filled.notify_one();
            Emptied.wait(hold, [&] { return WaitingBytes == 0 || WaitingBytes + size <= MaxWaitingBytes; });
            WriteWaits = false;
        }
        Queue.push_back({queued, track});
        WaitingBytes += size;
        wake = ThreadWaits && WaitingBytes >= WakeBytes;
    }
    if (wake) Filled.notify_one();
}

void MuxThread::run() {
    std::deque<Waiting> taken;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(Lock);
            ThreadWaits = true;
            Filled.wait(hold, [this] { return (!Queue.empty() && (WaitingBytes >= WakeBytes || WriteWaits)) || Stopping; });
            ThreadWaits = false;
            if (Queue.empty()) return; // stopping
            taken.swap(Queue);
        }
        for (Waiting& next : taken) {
            const auto size = static_cast<std::size_t>(next.Packet->size);
            bool failed = false;
            {
                const std::lock_guard<std::mutex> hold(Lock);
                // After a failure the loop still frees packets and lowers WaitingBytes, so a
                // blocked write() is released.
                failed = Failed.has_value();
            }
            // The muxer takes the packet's reference.
            const int result = failed ? 0 : av_interleaved_write_frame(&Context, next.Packet);
            av_packet_free(&next.Packet);
            bool wake = false;
            {
                const std::lock_guard<std::mutex> hold(Lock);
                if (result < 0) Failed = Failure{result, next.Track};
                WaitingBytes -= size;
                wake = WriteWaits;
            }
            if (wake) Emptied.notify_one();
        }
        taken.clear();
    }
}

// Without drop, run() empties the queue before it returns. A second call, as when the destructor
// follows drain(), finds the thread no longer joinable.
void MuxThread::stop(bool drop) {
    {
        const std::lock_guard<std::mutex> hold(Lock);
        if (drop) {
            for (Waiting& waiting : Queue) {
                WaitingBytes -= static_cast<std::size_t>(waiting.Packet->size);
                av_packet_free(&waiting.Packet);
            }
            Queue.clear();
        }
        Stopping = true;
    }
    Filled.notify_one();
    if (Thread.joinable()) Thread.join();
}

void MuxThread::drain() { stop(false); }

std::optional<MuxThread::Failure> MuxThread::failure() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Failed;
}

} // namespace korvath::mux
