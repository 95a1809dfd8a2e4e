#pragma once
// Frames' bytes lent to libav as packet buffers, without a copy where they have room for the
// padding libav wants after them (the frame cutter makes that room). The muxer lets go of them
// in its own thread; they are freed in the thread that made them: a large block freed by another
// thread waits for the allocator's lock of the thread that allocates, and at a frame each the two
// took turns at it.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

struct AVPacket;

namespace korvath::mux {

class FrameBuffers {
public:
    FrameBuffers() = default;
    ~FrameBuffers(); // every packet lent must have been let go
    FrameBuffers(const FrameBuffers&) = delete;
    FrameBuffers& operator=(const FrameBuffers&) = delete;

    // The packet's data become the bytes (a padded copy where they lack the room). False when
    // memory ran out.
    bool lend(AVPacket& packet, std::vector<std::uint8_t>& bytes);
    // Frees what the muxer has let go of since the last call.
    void freeReturned();

private:
    struct Lent {
        FrameBuffers* Owner;
        std::vector<std::uint8_t> Bytes;
    };
    static void letGo(void* opaque, std::uint8_t* data);

    std::mutex Lock;
    std::vector<Lent*> Returned;
    std::atomic<bool> AnyReturned{false};
};

} // namespace korvath::mux
