#include "PartTimes.h"

#include <algorithm>

namespace korvath::mkv {

namespace {

constexpr double TicksPerSecond = 90000;

const StreamSummary* video0(const RunSummary& part) {
    for (const StreamSummary& stream : part.Streams)
        if (stream.holdsVideoSlot0() && stream.Output) return &stream;
    return nullptr;
}

double spanTicks(const FileTimeLine& line) { return static_cast<std::int32_t>(line.Latest - line.Earliest); }

} // namespace

double partLengthTicks(const RunSummary& part) {
    const StreamSummary* video = video0(part);
    if (!video) {
        double longest = 0;
        for (const StreamSummary& stream : part.Streams) longest = std::max(longest, stream.DurationSeconds.value_or(0));
        return longest * TicksPerSecond;
    }
    const std::optional<Ratio> rate = video->Record.Properties.FrameRate;
    const bool hasRate = rate && rate->Num > 0 && rate->Den > 0;
    if (hasRate && video->Frames) return *video->Frames * TicksPerSecond * rate->Den / rate->Num;
    double ticks = 0;
    for (const FileTimeLine& line : video->TimeLines) {
        const double step = hasRate ? TicksPerSecond * rate->Den / rate->Num
                            : line.Stamps > 1 ? spanTicks(line) / (line.Stamps - 1)
                                              : 0;
        ticks += spanTicks(line) + step;
    }
    return ticks;
}

std::vector<double> partStartTicks(const std::vector<RunSummary>& parts) {
    std::vector<double> starts;
    double at = 0;
    for (const RunSummary& part : parts) {
        starts.push_back(at);
        at += partLengthTicks(part);
    }
    return starts;
}

std::int64_t ticksAfterVideo(const RunSummary& part, const StreamSummary& stream) {
    const StreamSummary* video = video0(part);
    if (!video || !video->Record.FirstPts || !stream.Record.FirstPts) return 0;
    return static_cast<std::int32_t>(*stream.Record.FirstPts - *video->Record.FirstPts);
}

} // namespace korvath::mkv
