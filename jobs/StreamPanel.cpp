#include "StreamPanel.h"

#include <stdexcept>

namespace korvath {

namespace {

constexpr StreamGroup PageOrder[] = {StreamGroup::Video, StreamGroup::Audio, StreamGroup::Subpicture};

struct PageTexts {
    const char* BoxPrefix;
    const char* DesignCaption;
    const char* ResetCaption;
};

const PageTexts& textsOf(StreamGroup group) {
    static const PageTexts video{"cbVideo", "Video stream", "No video stream"};
    static const PageTexts audio{"cbAudio", "Audio stream", "No audio stream"};
    static const PageTexts sub{"cbSub", "Subpicture", "No subpicture"};
    switch (group) {
    case StreamGroup::Video: return video;
    case StreamGroup::Audio: return audio;
    case StreamGroup::Subpicture: return sub;
    }
    return video;
}

} // namespace

StreamPanel::StreamPanel(JobsView* view) : View(view) {
    for (StreamGroup group : PageOrder)
        for (StreamBox& box : mutableBoxes(group)) box.Caption = textsOf(group).DesignCaption;
}

int StreamPanel::boxCount(StreamGroup group) {
    return group == StreamGroup::Video ? VideoBoxes : group == StreamGroup::Audio ? AudioBoxes : SubBoxes;
}

std::string StreamPanel::boxName(StreamGroup group, int box) {
    const bool twoDigits = group != StreamGroup::Video;
    return textsOf(group).BoxPrefix + std::string(twoDigits && box < 10 ? "0" : "") + std::to_string(box);
}

std::span<const StreamBox> StreamPanel::boxes(StreamGroup group) const {
    switch (group) {
    case StreamGroup::Video: return Video;
    case StreamGroup::Audio: return Audio;
    case StreamGroup::Subpicture: return Sub;
    }
    return {};
}

std::span<StreamBox> StreamPanel::mutableBoxes(StreamGroup group) {
    switch (group) {
    case StreamGroup::Video: return Video;
    case StreamGroup::Audio: return Audio;
    case StreamGroup::Subpicture: return Sub;
    }
    return {};
}

const StreamBox& StreamPanel::box(StreamGroup group, int box) const {
    const auto all = boxes(group);
    if (box < 0 || static_cast<std::size_t>(box) >= all.size()) throw std::out_of_range("no such stream box");
    return all[static_cast<std::size_t>(box)];
}

StreamBox& StreamPanel::mutableBox(StreamGroup group, int box) {
    return const_cast<StreamBox&>(static_cast<const StreamPanel&>(*this).box(group, box));
}

void StreamPanel::changed(StreamGroup group, int box) {
    if (View) View->boxChanged(group, box);
}

void StreamPanel::setEnabled(StreamGroup group, int box, bool enabled) {
    mutableBox(group, box).Enabled = enabled;
    changed(group, box);
}

void StreamPanel::setCaption(StreamGroup group, int box, std::string caption) {
    mutableBox(group, box).Caption = std::move(caption);
    changed(group, box);
}

void StreamPanel::setHint(StreamGroup group, int box, std::string hint) {
    mutableBox(group, box).Hint = std::move(hint);
    changed(group, box);
}

void StreamPanel::setTicked(StreamGroup group, int box, bool ticked) {
    StreamBox& target = mutableBox(group, box);
    if (target.Ticked == ticked) return;
    target.Ticked = ticked;
    changed(group, box);
    cbVideoClick();
}

void StreamPanel::Resetcbs() {
    for (StreamGroup group : PageOrder) {
        for (int box = 0; box < boxCount(group); ++box) {
            StreamBox& target = mutableBox(group, box);
            target.Enabled = false;
            target.Caption = textsOf(group).ResetCaption;
            changed(group, box);
        }
    }
}

void StreamPanel::cbVideoClick() {
    bool anyTicked = false;
    for (StreamGroup group : PageOrder) {
        for (const StreamBox& box : boxes(group)) {
            if (box.Ticked) { anyTicked = true; break; }
        }
        if (anyTicked) break;
    }
    setDemuxEnabled(anyTicked);
}

void StreamPanel::setDemuxEnabled(bool enabled) {
    if (DemuxEnabled == enabled) return;
    DemuxEnabled = enabled;
    if (View) View->commandsChanged();
}

bool StreamPanel::isTicked(StreamGroup group, int slot) const {
    const auto all = boxes(group);
    return slot >= 0 && static_cast<std::size_t>(slot) < all.size() && all[static_cast<std::size_t>(slot)].Ticked;
}

} // namespace korvath
