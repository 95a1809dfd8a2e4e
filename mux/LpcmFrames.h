#pragma once
// LPCM payload as little-endian PCM blocks, converted as the WAV writer converts it (LpcmSamples)
// and cut as mkvmerge cuts PCM: a block of 40 ms (a 25th of the rate's sample frames), the last
// one shorter. A block is timed by the latest packet time stamp, counted on by the samples
// between (a packet's time stamp belongs to the first sample group that begins in it). A block
// ends early where the samples do not go on: at a join of files, at a packet whose time stamp is
// not where the samples before it end (a gap), and at the end of a part.

#include "FrameSource.h"
#include "LpcmSamples.h"

#include <optional>

namespace korvath::mux {

class LpcmFrames final : public FrameSource {
public:
    // bits: 16, 20 or 24 (20 sit in 24-bit samples); channels 1 to 8; rate in Hz.
    LpcmFrames(int bits, int channels, int rate);

    void feed(const std::uint8_t* data, std::size_t size, const PacketTimes& times, std::vector<MuxFrame>& out) override;
    void finish(std::vector<MuxFrame>& out) override { endBlock(out); }
    // A sample group cut by the end of a part is dropped.
    void endPart(std::vector<MuxFrame>& out) override;
    void markJoin(std::vector<MuxFrame>& out) override;

    int containerBits() const { return Samples.containerBytes() * 8; }

private:
    std::uint64_t framesIn(std::size_t bytes) const;
    Ticks ticksOf(std::int64_t frames) const;
    void endBlock(std::vector<MuxFrame>& out);

    int Bits;
    LpcmSamples Samples;
    int Channels;
    int Rate;
    std::uint64_t BlockFrames;
    struct Anchor {
        std::uint64_t Frame; // sample frames converted before it
        Pts32 Pts;
    };
    std::optional<Anchor> Stamped;  // the latest time stamp, at the sample frame it belongs to
    std::uint64_t Converted = 0;    // sample frames converted so far in the part
    std::uint64_t BlockStart = 0;   // the sample frame the block being gathered begins with
    std::vector<std::uint8_t> Block;
    bool JoinNext = false;          // the next block is the first after a join
};

} // namespace korvath::mux
