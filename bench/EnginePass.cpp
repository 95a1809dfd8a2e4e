/*
 * Runs one read or demux pass of the engine in this process, times it and condenses the engine's
 * state into a PassReport. The report of an earlier pass feeds demuxPass, which takes payload
 * figures from it to size its output files. encode and decode turn a report into lines of text and
 * back, so that a pass can run in a child process and still hand over its results.
 */
#include "EnginePass.h"

#include "Engine.h"
#include "FileError.h"
#include "SubpictureConverter.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>

namespace korvath::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Keeps the log() lines in order for the report; slog() messages are dropped.
struct KeptLog final : MessageLog {
    std::vector<std::string> Lines;
    void log(const std::string& text) override { Lines.push_back(text); }
    void slog(const std::string&, int) override {}
};

struct IdleControl final : PassControl {};

// Every slot with an output, group by group.
template <typename Action>
void forEachSlot(Action action) {
    // This order is also the order of the found digits and payload numbers in an encoded report,
    // so encode and decode stay in step by both walking the slots through here.
    for (const StreamGroupInfo& group : StreamGroups)
        for (int slot = 0; slot < group.Outputs; ++slot) action(group.Group, slot);
}

// A slot counts as found when its entry in the engine's slot table is set.
SlotSet foundSlots(const EngineState& state) {
    SlotSet found;
    forEachSlot([&](StreamGroup group, int slot) {
        if (state.slotTable(group)[slot]) found.tick(group, slot);
    });
    return found;
}

// Also called after a pass that ended in an error, so the report then holds what the engine had
// counted up to that point.
void takeResults(const Engine& engine, const KeptLog& log, PassReport& report) {
    const EngineState& state = engine.state();
    report.Frames[0] = state.FrameCount[0];
    report.Frames[1] = state.FrameCount[1];
    report.Found = foundSlots(state);
    // Streams that share a slot are passed over, so the figure is the owner's and not that of
    // whichever sharer came last; a slot at or past the group's outputs has no place in the
    // report.
    for (const StreamRecord& record : state.Streams)
        if (!record.SharesSlot && record.Slot < groupInfo(record.Entry->Group).Outputs)
            report.Payload[static_cast<std::size_t>(record.Entry->Group)][static_cast<std::size_t>(record.Slot)] =
                record.PayloadBytes;
    report.BytesRead = state.BytesRead;
    report.Log = log.Lines;
}

} // namespace

// The range test comes before the array access, so an unknown slot simply reads as not ticked.
// Video slot 2 is refused although the array, sized for the largest group, has room for it.
bool SlotSet::isTicked(StreamGroup group, int slot) const {
    return slot >= 0 && slot < groupInfo(group).Outputs && Ticked[static_cast<int>(group)][slot];
}

// Ignores a slot without an output, so that ticking one cannot make two sets differ in a place
// that isTicked never shows.
void SlotSet::tick(StreamGroup group, int slot) {
    if (slot >= 0 && slot < groupInfo(group).Outputs) Ticked[static_cast<int>(group)][slot] = true;
}

int SlotSet::count() const {
    int n = 0;
    forEachSlot([&](StreamGroup group, int slot) { n += isTicked(group, slot); });
    return n;
}

std::string SlotSet::describe() const {
    std::string text;
    for (const StreamGroupInfo& group : StreamGroups) {
        std::string slots;
        for (int slot = 0; slot < group.Outputs; ++slot)
            if (isTicked(group.Group, slot)) {
                // Each number brings its own leading space, so audio slots 0 and 2 give " 0 2",
                // which joins the group name as "audio 0 2". An empty string then means that the
                // group has nothing ticked and is left out, comma included.
                slots += ' ';
                slots += std::to_string(slot);
            }
        if (slots.empty()) continue;
        if (!text.empty()) text += ", ";
        text += group.Name + slots;
    }
    return text.empty() ? "no stream" : text;
}

bool SlotSet::operator==(const SlotSet& other) const { return Ticked == other.Ticked; }

// Works with an empty selection and gives the engine no outputs. A FileError ends the pass but not
// the process: its text goes into the report, next to the time and counts reached. Other
// exceptions go on to the caller.
PassReport readPass(const std::string& source) {
    KeptLog log;
    IdleControl control;
    SlotSet noBoxes;
    FixedOptions options;
    options.FastCheck = false;
    const Formatter format;
    Engine engine(log, control, noBoxes, options, format);
    PassReport report;
    // Started before the source is opened, so opening counts towards the time; building the engine
    // does not.
    const auto start = Clock::now();
    try {
        SourceFile file(source);
        engine.demux(PassMode::Read, file);
    } catch (const FileError& error) {
        report.Error = error.what();
    }
    report.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Copying the log and the counts happens after the clock is read, so it does not add to the
    // measured time.
    takeResults(engine, log, report);
    return report;
}

PassReport demuxPass(const std::string& source, const SlotSet& ticked, const std::string& outputBase,
                     const PassReport& detection, SubpictureOutput subpictures) {
    KeptLog log;
    IdleControl control;
    const FixedOptions options;
    const Formatter format;
    Engine engine(log, control, ticked, options, format);
    PassReport report;
    // These two lists own the outputs, while the OutputSet gets plain pointers. Holding them by
    // unique_ptr keeps those pointers valid when a vector grows, and declaring them outside the
    // try block keeps them alive until the function returns.
    std::vector<std::unique_ptr<OutputFile>> files;
    std::vector<std::unique_ptr<SubpictureConverter>> converters;
    const auto start = Clock::now();
    try {
        SourceFile file(source);
        OutputSet outputs;
        forEachSlot([&](StreamGroup group, int slot) {
            if (!ticked.isTicked(group, slot)) return;
            const std::string path = outputPath(outputBase, group, slot);
            if (group == StreamGroup::Subpicture && subpictures == SubpictureOutput::Converted) {
                // Times as they are: rebasing is one subtraction per subtitle.
                SubtitleTarget target{path, groupInfo(group).Name, SubtitleForm::Convert, slot, std::nullopt};
                // The converter writes to the same log as the engine, so its messages end up in
                // the report as well.
                converters.push_back(std::make_unique<SubpictureConverter>(std::move(target), log));
                outputs.set(group, slot, converters.back().get());
                return;
            }
            files.push_back(std::make_unique<OutputFile>(path));
            // The detected payload goes in together with the bytes that detection read and the
            // size of this file, because a stream's share only has meaning relative to how much
            // was read.
            files.back()->reserve(shareOfBytes(detection.Payload[static_cast<std::size_t>(group)][static_cast<std::size_t>(slot)],
                                               detection.BytesRead, file.size()));
            outputs.set(group, slot, files.back().get());
        });
        engine.demux(PassMode::Demux, file, outputs);
        // Closing is part of the timed work, and inside the try block, so a FileError thrown here
        // is reported like one from the pass itself.
        for (auto& output : files) output->close();
        for (auto& converter : converters) {
            converter->close();
            // Added only once the converter has closed; an error before that leaves the total at
            // what the earlier converters contributed.
            report.Subtitles += converter->subtitles();
        }
    } catch (const FileError& error) {
        report.Error = error.what();
    }
    report.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    takeResults(engine, log, report);
    return report;
}

// The slot is padded to two digits: base "out" with audio slot 3 gives "out.audio.03".
std::string outputPath(const std::string& base, StreamGroup group, int slot) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%s.%02d", groupInfo(group).Name, slot);
    return base + suffix;
}

std::vector<std::string> outputPaths(const std::string& base, const SlotSet& slots) {
    std::vector<std::string> paths;
    forEachSlot([&](StreamGroup group, int slot) {
        if (!slots.isTicked(group, slot)) return;
        paths.push_back(outputPath(base, group, slot));
        // The converted names append to the whole path, as in "out.subpicture.00.sup". Raw and
        // converted names are both listed whichever form was written, so a listed file need not
        // exist.
        if (group == StreamGroup::Subpicture)
            for (const char* extension : {".sup", ".idx", ".sub"}) paths.push_back(outputPath(base, group, slot) + extension);
    });
    return paths;
}

// One field per line: "seconds S", "frames A B", "subtitles N", "found BITS", "read BYTES",
// "payload BYTES...", "error TEXT", "log TEXT".
std::string encode(const PassReport& report) {
    std::ostringstream out;
    // 17 significant digits are enough for a double to come back from text unchanged.
    out.precision(17);
    out << "seconds " << report.Seconds << "\n";
    out << "frames " << report.Frames[0] << " " << report.Frames[1] << "\n";
    out << "subtitles " << report.Subtitles << "\n";
    out << "found ";
    // One digit per slot without separators: 2 video, 16 audio and 16 subpicture slots make 34
    // digits.
    forEachSlot([&](StreamGroup group, int slot) { out << (report.Found.isTicked(group, slot) ? '1' : '0'); });
    out << "\n";
    out << "read " << report.BytesRead << "\n";
    out << "payload";
    forEachSlot([&](StreamGroup group, int slot) {
        out << ' ' << report.Payload[static_cast<std::size_t>(group)][static_cast<std::size_t>(slot)];
    });
    out << "\n";
    if (!report.Error.empty()) out << "error " << report.Error << "\n";
    for (const auto& line : report.Log) out << "log " << line << "\n";
    return out.str();
}

// Lines may come in any order, unknown keys are skipped and missing ones leave the defaults. The
// single "error ..." line that runInChild sends after an exception therefore decodes to a report
// with only Error set.
PassReport decode(const std::string& text) {
    PassReport report;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto space = line.find(' ');
        const std::string key = line.substr(0, space);
        // Only the first space separates key from value, so error and log texts keep their own
        // spaces.
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "seconds") {
            report.Seconds = std::stod(value);
        } else if (key == "frames") {
            std::istringstream(value) >> report.Frames[0] >> report.Frames[1];
        } else if (key == "subtitles") {
            report.Subtitles = std::stoi(value);
        } else if (key == "found") {
            std::size_t bit = 0;
            forEachSlot([&](StreamGroup group, int slot) {
                // A digit string that is too short leaves the remaining slots unticked.
                if (bit < value.size() && value[bit++] == '1') report.Found.tick(group, slot);
            });
        } else if (key == "read") {
            report.BytesRead = std::stoull(value);
        } else if (key == "payload") {
            std::istringstream bytes(value);
            forEachSlot([&](StreamGroup group, int slot) {
                bytes >> report.Payload[static_cast<std::size_t>(group)][static_cast<std::size_t>(slot)];
            });
        } else if (key == "error") {
            report.Error = value;
        } else if (key == "log") {
            report.Log.push_back(value);
        }
    }
    return report;
}

} // namespace korvath::bench
