#pragma once
// libavformat's muxer in a thread of its own, beside the demux pass that cuts the frames: the
// packets are queued in the order they come and written there by av_interleaved_write_frame
// (which writes the file as well), so cutting and muxing overlap. Between start and drain() the
// format context is the thread's; the first failure is kept, and nothing is written after it.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

struct AVFormatContext;
struct AVPacket;

namespace korvath::mux {

class MuxThread {
public:
    // The most bytes of packets waiting; a write beyond waits for the thread.
    static constexpr std::size_t MaxWaitingBytes = 16 << 20;
    // The thread is woken when this much waits (or at the drain), not for every packet: a
    // wake-up for each of a title's 100 000 packets cost more than their muxing.
    static constexpr std::size_t WakeBytes = 1 << 20;

    explicit MuxThread(AVFormatContext& context);
    ~MuxThread(); // what still waits is dropped
    MuxThread(const MuxThread&) = delete;
    MuxThread& operator=(const MuxThread&) = delete;

    struct Failure {
        int Result;        // libav's error
        std::size_t Track; // whose frame it was writing
    };
    // Takes the packet's reference (the packet is left blank); track names it in a failure.
    // Throws std::bad_alloc.
    void write(AVPacket& packet, std::size_t track);
    // Waits until everything queued is written and stops the thread: the context is the
    // caller's again.
    void drain();
    std::optional<Failure> failure() const;

private:
    struct Waiting {
        AVPacket* Packet;
        std::size_t Track;
    };
    void run();
    void stop(bool drop);

    AVFormatContext& Context;
    mutable std::mutex Lock;
    std::condition_variable Filled;  // the thread waits on it
    std::condition_variable Emptied; // a write waits on it
    bool ThreadWaits = false, WriteWaits = false;
    std::deque<Waiting> Queue;
    std::size_t WaitingBytes = 0;
    bool Stopping = false;
    std::optional<Failure> Failed;
    std::thread Thread;
};

} // namespace korvath::mux
