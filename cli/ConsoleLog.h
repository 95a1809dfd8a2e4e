#pragma once
// The message log on a console: one line per log line, flushed at once. The status bar is not
// shown as text; the progress of a pass drives the progress bar when there is one.

#include "EngineHost.h"
#include "ProgressBar.h"

#include <cstdio>

namespace korvath::cli {

class ConsoleLog final : public MessageLog {
public:
    ConsoleLog(std::FILE* out, ProgressBar* bar) : Out(out), Bar(bar) {}
    void log(const std::string& text) override;
    void slog(const std::string& /*text*/, int /*panel*/) override {}
    void showState(PassState state) override;
    void showProgress(const PassProgress& progress, const Formatter& format) override;
    void clearProgress() override;

private:
    std::FILE* Out;
    ProgressBar* Bar;
};

} // namespace korvath::cli
