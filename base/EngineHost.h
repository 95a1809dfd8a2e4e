#pragma once
// The small interfaces through which the engine reaches the rest of the program.
// The window and the command line each implement them; tests implement them in a few lines.

#include "PassStatus.h"
#include "StreamGroups.h"

#include <string>

namespace korvath {

// The message log and the two-panel status bar.
class MessageLog {
public:
    virtual ~MessageLog() = default;
    virtual void log(const std::string& text) = 0;
    // panel 0: the state word; panel 1: the progress line.
    virtual void slog(const std::string& text, int panel) = 0;

    // The status bar as values. By default each is shown as its panel's text through slog; a
    // front end that draws from the values overrides these.
    virtual void showState(PassState state) { slog(stateWord(state), 0); }
    // Every 4 MiB of a pass; format is the one the pass renders its durations with.
    virtual void showProgress(const PassProgress& progress, const Formatter& format) {
        slog(progressLine(progress, format), 1);
    }
    // The pass is over: panel 1 is emptied.
    virtual void clearProgress() { slog("", 1); }
};

// What a pass does at its fixed points besides parsing.
class PassControl {
public:
    virtual ~PassControl() = default;
    // Every 4 MiB of input: the only moment the user interface can respond (and cancel).
    virtual void processMessages() {}
    // Every 64 MiB of input.
    virtual void repaint() {}
    // "Cancel" is enabled for the length of a pass.
    virtual void setCancelEnabled(bool /*enabled*/) {}
    // Wall clock as a date-time value in days (the progress estimate works on these).
    virtual double now() const;

    // Whether the pass running (or run last) writes files: its Cancel asks first.
    bool passWrites() const { return PassWrites; }
    // A pass starts: "Cancel" is enabled. The front end's Cancel, once decided, goes to the
    // stop_source of the run it started, not here.
    void beginPass(bool writes) {
        setCancelEnabled(true);
        PassWrites = writes;
    }

private:
    bool PassWrites = false;
};

// The ticked state of the stream boxes (cbVideo0/1, cbAudio00..15, cbSub00..15).
// Read live during a pass: a box may change while messages are processed.
class StreamSelection {
public:
    virtual ~StreamSelection() = default;
    virtual bool isTicked(StreamGroup group, int slot) const = 0;
};

// The option boxes the engine reads, also live.
class EngineOptions {
public:
    virtual ~EngineOptions() = default;
    virtual bool fastCheck() const = 0;   // cbFastCheck
    virtual bool countFrames() const = 0; // cbCountFr
    virtual bool details() const = 0;     // cbDetails
};

// Fixed option values, for callers that do not change them during a pass.
struct FixedOptions final : EngineOptions {
    bool FastCheck = true;
    bool CountFrames = true;
    bool Details = true;
    bool fastCheck() const override { return FastCheck; }
    bool countFrames() const override { return CountFrames; }
    bool details() const override { return Details; }
};

} // namespace korvath
