#include "PartTimes.h"

#include "VideoTiming.h"

#include "Ticks.h"

#include <algorithm>
#include <cmath>

namespace korvath::mkv {

const StreamSummary* writtenVideo0(const RunSummary& part) {
    const StreamSummary* video = part.videoSlot0();
    return video && video->Output ? video : nullptr;
}

double partLengthTicks(const RunSummary& part) {
    const StreamSummary* video = writtenVideo0(part);
    if (!video) {
        double longest = 0;
        for (const StreamSummary& stream : part.Streams) longest = std::max(longest, stream.DurationSeconds.value_or(0));
        return longest * static_cast<double>(TicksPerSecond);
    }
    std::optional<Ratio> rate = givenFrameRate(*video);
    if (!rate) rate = video->Record.Properties.FrameRate; // MPEG-2: its header's, fields aside
    const double period = framePeriodTicks(rate);
    const double counted = period > 0 && video->Frames ? *video->Frames * period : 0;
    const double stamped = stampedTicks(*video, period > 0 ? rate : std::nullopt);
    if (counted == 0) return stamped;
    // mkvmerge times MPEG-2 by the fields its pictures repeat (a film on an NTSC disc shows 24
    // frames a second at a rate of 30): time stamps clearly beyond the frame count (by more than
    // two frames) say how long such a part lasts. A frame is shown for at most three of its
    // periods; a longer span is a jump in the time stamps.
    const bool repeatsFields = video->Record.Entry->Kind == StreamKind::Mpeg2Video && stamped > counted + 2 * period &&
                               stamped <= 3 * counted;
    return repeatsFields ? stamped : counted;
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

std::int64_t madeLengthMs(const std::vector<RunSummary>& parts) {
    double ticks = 0;
    for (const RunSummary& part : parts) ticks += partLengthTicks(part);
    return Ticks(std::llround(ticks)).wholeMs();
}

Ticks ticksAfterVideo(const RunSummary& part, const StreamSummary& stream) {
    return stream.startAfter(writtenVideo0(part)).value_or(Ticks());
}

} // namespace korvath::mkv
