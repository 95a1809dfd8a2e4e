#include "LpcmFrames.h"

namespace korvath::mux {

namespace {

// mkvmerge's PCM blocks: 40 ms.
constexpr int BlocksPerSecond = 25;
// Time stamps rounded to whole ticks, or a packet cut inside a sample group, leave a stamp a tick
// or two from where the samples before it end: no gap.
constexpr Ticks StampSlack = Ticks::fromMs(1);

} // namespace

LpcmFrames::LpcmFrames(int bits, int channels, int rate)
    : Bits(bits), Samples(bits, channels), Channels(channels), Rate(rate),
      BlockFrames(static_cast<std::uint64_t>(rate > BlocksPerSecond ? rate / BlocksPerSecond : 1)) {}

std::uint64_t LpcmFrames::framesIn(std::size_t bytes) const {
    return bytes / (static_cast<std::size_t>(Samples.containerBytes()) * static_cast<std::size_t>(Channels));
}

Ticks LpcmFrames::ticksOf(std::int64_t frames) const {
    const std::int64_t scaled = frames * TicksPerSecond;
    return Ticks(scaled >= 0 ? (scaled + Rate / 2) / Rate : -((-scaled + Rate / 2) / Rate));
}

void LpcmFrames::endBlock(std::vector<MuxFrame>& out) {
    const std::uint64_t frames = framesIn(Block.size());
    if (frames == 0) return;
    MuxFrame block;
    const std::size_t bytes = static_cast<std::size_t>(frames) * static_cast<std::size_t>(Samples.containerBytes()) * Channels;
    block.Data.assign(Block.begin(), Block.begin() + static_cast<std::ptrdiff_t>(bytes));
    Block.erase(Block.begin(), Block.begin() + static_cast<std::ptrdiff_t>(bytes));
    block.Duration = ticksOf(static_cast<std::int64_t>(BlockStart + frames)) - ticksOf(static_cast<std::int64_t>(BlockStart));
    if (Stamped)
        block.Times.Pts = Stamped->Pts + ticksOf(static_cast<std::int64_t>(BlockStart) - static_cast<std::int64_t>(Stamped->Frame));
    block.AfterJoin = JoinNext;
    JoinNext = false;
    BlockStart += frames;
    out.push_back(std::move(block));
}

void LpcmFrames::feed(const std::uint8_t* data, std::size_t size, const PacketTimes& times, std::vector<MuxFrame>& out) {
    if (times.Pts) {
        // The group cut by the packet before began there: the stamp is the next group's.
        const std::uint64_t groupFrames = framesIn(Samples.wavGroupBytes());
        const std::uint64_t first = Converted + (Samples.pending() > 0 ? groupFrames : 0);
        if (Stamped) {
            const Pts32 expected = Stamped->Pts + ticksOf(static_cast<std::int64_t>(first) - static_cast<std::int64_t>(Stamped->Frame));
            const Ticks drift = *times.Pts - expected;
            if (drift > StampSlack || -drift > StampSlack) endBlock(out);
        }
        Stamped = Anchor{first, *times.Pts};
    }
    const std::size_t before = Block.size();
    Samples.convert(data, size, Block);
    Converted += framesIn(Block.size() - before);
    while (framesIn(Block.size()) >= BlockFrames) {
        // A whole block and no more: the samples after it begin the next.
        std::vector<std::uint8_t> rest(Block.begin() + static_cast<std::ptrdiff_t>(BlockFrames * Samples.containerBytes() * Channels),
                                       Block.end());
        Block.resize(Block.size() - rest.size());
        endBlock(out);
        Block = std::move(rest);
    }
}

void LpcmFrames::markJoin(std::vector<MuxFrame>& out) {
    endBlock(out);
    JoinNext = true;
}

void LpcmFrames::endPart(std::vector<MuxFrame>& out) {
    endBlock(out);
    Samples = LpcmSamples(Bits, Channels);
    Block.clear();
    Stamped.reset();
    Converted = BlockStart = 0;
    JoinNext = false;
}

} // namespace korvath::mux
