#pragma once
// LPCM payload as little-endian PCM blocks, converted as the WAV writer converts it (LpcmSamples):
// each chunk becomes one block of the whole sample groups it completes, timed by its packet or
// else straight after the block before it.

#include "FrameSource.h"
#include "LpcmSamples.h"

namespace korvath::mux {

class LpcmFrames final : public FrameSource {
public:
    // bits: 16, 20 or 24 (20 sit in 24-bit samples); channels 1 to 8; rate in Hz.
    LpcmFrames(int bits, int channels, int rate);

    void feed(const std::uint8_t* data, std::size_t size, const PacketTimes& times, std::vector<MuxFrame>& out) override;
    void finish(std::vector<MuxFrame>& /*out*/) override {}
    // A sample group cut by the end of a part is dropped.
    void endPart(std::vector<MuxFrame>& /*out*/) override;

    int containerBits() const { return Samples.containerBytes() * 8; }

private:
    int Bits;
    LpcmSamples Samples;
    int Channels;
    int Rate;
    PacketTimes Waiting;        // times of a chunk too short to complete a sample group
    std::uint64_t SampleFrames = 0; // written so far: block lengths summed without rounding
};

} // namespace korvath::mux
