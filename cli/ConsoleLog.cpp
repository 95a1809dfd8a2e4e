/*
 * Takes the progress bar off the terminal before a log line is written, because both may share
 * that line, and restarts the bar's clock when a pass begins to read or write.
 */
#include "ConsoleLog.h"

namespace korvath::cli {

void ConsoleLog::log(const std::string& text) {
    if (Bar) Bar->clear();
    std::fwrite(text.data(), 1, text.size(), Out);
    std::fputc('\n', Out);
    std::fflush(Out);
}

void ConsoleLog::showState(PassState state) {
    if (Bar && (state == PassState::Reading || state == PassState::WritingStreams || state == PassState::WritingEvo)) Bar->passStarted();
}

void ConsoleLog::showProgress(const PassProgress& progress, const Formatter& format) {
    if (Bar) Bar->update(progress, format);
}

void ConsoleLog::clearProgress() {
    if (Bar) Bar->clear();
}

} // namespace korvath::cli
