#include "VideoTiming.h"

#include <algorithm>
#include <cmath>

namespace korvath::mkv {

namespace {

// What repeated fields and frames make of a film's rate, against the rate the header says:
// 3:2 pulldown shows four frames as five (24000/1001 at 30000/1001), frames repeated two and
// three times show two as five (24 at 60), frames shown twice one as two (25 at 50).
constexpr Ratio Repeats[] = {{4, 5}, {2, 5}, {1, 2}};
// The rates discs show pictures at: what the repeats must give.
constexpr Ratio ShownRates[] = {{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}};

// Fewer frames say too little of their rate.
constexpr std::uint32_t FramesMeasured = 48;
// How near the time stamps' rate must come to one of those; their last frame's length is a guess.
constexpr double RateTolerance = 0.01;

double perSecond(const Ratio& rate) { return static_cast<double>(rate.Num) / rate.Den; }

} // namespace

double framePeriodTicks(const std::optional<Ratio>& rate) {
    return rate && rate->Num > 0 && rate->Den > 0 ? static_cast<double>(TicksPerSecond) * rate->Den / rate->Num : 0;
}

double stampedTicks(const StreamSummary& video, const std::optional<Ratio>& rate) {
    double ticks = 0;
    for (const FileTimeLine& line : video.TimeLines) {
        const double span = static_cast<double>((line.Latest - line.Earliest).count());
        const double step = rate ? framePeriodTicks(rate) : line.Stamps > 1 ? span / (line.Stamps - 1) : 0;
        ticks += span + step;
    }
    return ticks;
}

std::optional<Ratio> givenFrameRate(const StreamSummary& video) {
    const std::optional<Ratio> header = video.Record.Properties.FrameRate;
    if (framePeriodTicks(header) == 0 || video.Record.Entry->Kind == StreamKind::Mpeg2Video) return {};
    if (video.Frames && *video.Frames >= FramesMeasured) {
        const double stamped = stampedTicks(video, header);
        const double measured = stamped > 0 ? *video.Frames * static_cast<double>(TicksPerSecond) / stamped : 0;
        for (const Ratio& repeat : Repeats) {
            const Ratio shown = Ratio::reduced(std::uint64_t{header->Num} * repeat.Num, std::uint64_t{header->Den} * repeat.Den);
            const bool aDiscsRate = std::find(std::begin(ShownRates), std::end(ShownRates), shown) != std::end(ShownRates);
            if (aDiscsRate && std::fabs(measured - perSecond(shown)) <= perSecond(shown) * RateTolerance) return shown;
        }
    }
    return header;
}

} // namespace korvath::mkv
