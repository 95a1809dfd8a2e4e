#include "RunEnding.h"

#include <algorithm>

namespace korvath::runs {

namespace {

constexpr double FramesPerSecond = 23.976;
constexpr double SecondsPerDay = 86400.0;

} // namespace

void logFileSize(const RunHost& host, std::uint64_t bytes) {
    host.Log.log("File size: " + std::to_string(bytes / 1048576) + " Mbytes.");
}

void logDone(const RunHost& host, const RunSummary& summary, RunNotes& notes) {
    host.Log.log("Done.");
    host.Log.showState(PassState::Ready);
    host.Log.clearProgress();
    for (std::string& note : outcomeNotes(summary)) notes.push_back(std::move(note));
}

// Frames become a duration at 23.976 frames per second, whatever the stream's own rate. The
// passes of a run count together, and not at all when one of them was cut short.
void reportFrames(const RunHost& host, const std::vector<PassOutcome>& passes) {
    const bool counted = std::none_of(passes.begin(), passes.end(), [](const PassOutcome& pass) { return pass.cutShort(); });
    for (int slot = 0; slot < 2; ++slot) {
        std::int32_t frames = 0;
        for (const PassOutcome& pass : passes) frames += counted ? pass.FrameCount[slot] : 0;
        if (frames <= 0) continue;
        const double days = frames / FramesPerSecond / SecondsPerDay;
        host.Log.log(std::to_string(frames) + " frames (" + host.Format.duration(days) + " s) count in video stream " +
                     std::to_string(slot) + ".");
    }
}

void readyAfterError(MessageLog& log, PassControl& control) {
    control.setCancelEnabled(false);
    log.showState(PassState::Ready);
    log.clearProgress();
}

std::exception_ptr endFailedRun(const RunHost& host, const std::vector<WrittenOutput>& incomplete, RunNotes& notes) {
    for (std::string& note : incompleteOutputNotes(incomplete)) notes.push_back(std::move(note));
    readyAfterError(host.Log, host.Control);
    return std::current_exception();
}

} // namespace korvath::runs
