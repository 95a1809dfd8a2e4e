#pragma once
// Stand-ins for the front end in tests: a log that keeps its lines, stream boxes that can be
// ticked by hand, a pass control that counts its calls and can run a callback.

#include "EngineHost.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace korvath::test {

struct RecordingLog final : MessageLog {
    std::vector<std::string> Lines;
    std::vector<std::pair<std::string, int>> Status;
    void log(const std::string& text) override { Lines.push_back(text); }
    void slog(const std::string& text, int panel) override { Status.emplace_back(text, panel); }
};

struct TickedBoxes final : StreamSelection {
    std::array<bool, 2> Video{};
    std::array<bool, 16> Audio{};
    std::array<bool, 16> Sub{};
    bool isTicked(StreamGroup group, int slot) const override {
        switch (group) {
        case StreamGroup::Video: return slot >= 0 && slot < 2 && Video[slot];
        case StreamGroup::Audio: return slot >= 0 && slot < 16 && Audio[slot];
        case StreamGroup::Subpicture: return slot >= 0 && slot < 16 && Sub[slot];
        }
        return false;
    }
    void tickAll() { Video.fill(true); Audio.fill(true); Sub.fill(true); }
};

struct CountingControl final : PassControl {
    int Pumps = 0;
    int Repaints = 0;
    std::vector<bool> CancelStates;
    std::function<void()> OnPump;
    mutable double Now = 0;
    double Step = 0; // how far the clock moves at each reading, in days
    void processMessages() override { ++Pumps; if (OnPump) OnPump(); }
    void repaint() override { ++Repaints; }
    void setCancelEnabled(bool enabled) override { CancelStates.push_back(enabled); }
    double now() const override { return Now += Step; }
};

} // namespace korvath::test
