#include "LpcmFrames.h"

namespace korvath::mux {

LpcmFrames::LpcmFrames(int bits, int channels, int rate) : Bits(bits), Samples(bits, channels), Channels(channels), Rate(rate) {}

void LpcmFrames::endPart(std::vector<MuxFrame>& /*out*/) {
    Samples = LpcmSamples(Bits, Channels);
    Waiting = {};
}

void LpcmFrames::feed(const std::uint8_t* data, std::size_t size, const PacketTimes& times, std::vector<MuxFrame>& out) {
    if (times.Pts) Waiting = times;
    MuxFrame block;
    Samples.convert(data, size, block.Data);
    if (block.Data.empty()) return;
    const std::uint64_t frames = block.Data.size() / (static_cast<std::size_t>(Samples.containerBytes()) * Channels);
    const auto at = [this](std::uint64_t n) { return static_cast<std::int64_t>(n * TicksPerSecond / Rate); };
    block.Duration = Ticks(at(SampleFrames + frames) - at(SampleFrames));
    SampleFrames += frames;
    block.Times = Waiting;
    Waiting = {};
    out.push_back(std::move(block));
}

} // namespace korvath::mux
