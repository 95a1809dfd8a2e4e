/*
 * Lends a frame's vector to a packet and gets it back through libav's release callback. lend()
 * puts the bytes in a heap record, letGo() queues that record once the buffer's last reference is
 * gone, and freeReturned() deletes what is queued.
 */
#include "FrameBuffers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
}

#include <algorithm>
#include <memory>

namespace korvath::mux {

FrameBuffers::~FrameBuffers() { freeReturned(); }

bool FrameBuffers::lend(AVPacket& packet, std::vector<std::uint8_t>& bytes) {
    const std::size_t size = bytes.size();
    auto lent = std::make_unique<Lent>();
    lent->Owner = this;
    // With a padding of 64, 1000 bytes in a vector of capacity 1064 are moved; at capacity 1063
    // they are copied.
    if (bytes.capacity() >= size + AV_INPUT_BUFFER_PADDING_SIZE) {
        lent->Bytes = std::move(bytes);
    } else {
        lent->Bytes.reserve(size + AV_INPUT_BUFFER_PADDING_SIZE);
        lent->Bytes.assign(bytes.begin(), bytes.end());
    }
    lent->Bytes.resize(size + AV_INPUT_BUFFER_PADDING_SIZE); // zeros, within the capacity
    packet.buf = av_buffer_create(lent->Bytes.data(), static_cast<int>(lent->Bytes.size()), &FrameBuffers::letGo,
                                  lent.get(), 0);
    if (!packet.buf) return false;
    // The buffer now owns the record; had its creation failed, the unique_ptr would have freed it.
    packet.data = lent.release()->Bytes.data();
    packet.size = static_cast<int>(size);
    return true;
}

void FrameBuffers::letGo(void* opaque, std::uint8_t* /*data*/) {
    auto* lent = static_cast<Lent*>(opaque);
    FrameBuffers& owner = *lent->Owner;
    const std::lock_guard<std::mutex> hold(owner.Lock);
    owner.Returned.push_back(lent);
    owner.AnyReturned.store(true, std::memory_order_release);
}

void FrameBuffers::freeReturned() {
    if (!AnyReturned.load(std::memory_order_acquire)) return;
    std::vector<Lent*> taken;
    {
        const std::lock_guard<std::mutex> hold(Lock);
        taken.swap(Returned);
        // Cleared under the lock letGo() sets it under, so a record queued after the swap raises
        // it again.
        AnyReturned.store(false, std::memory_order_relaxed);
    }
    for (Lent* lent : taken) delete lent;
}

} // namespace korvath::mux
