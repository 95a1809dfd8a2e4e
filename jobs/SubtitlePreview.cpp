/*
 * Runs an ordinary demux pass with one subpicture slot ticked and a sink in memory in place of an
 * output file. The engine writes the slot's bytes to the collector, whose reader cuts them into
 * units and hands each back to be decoded, timed and stored. The pass ends at the end of the
 * source or when the collector throws Enough, and both ways return what was found.
 */
#include "SubtitlePreview.h"

#include "Engine.h"
#include "Formatter.h"
#include "SourceFile.h"
#include "SpRecordReader.h"
#include "SubpictureConverter.h"
#include "SubpictureUnitTimes.h"

namespace korvath {

namespace {

struct QuietLog final : MessageLog {
    void log(const std::string&) override {}
    void slog(const std::string&, int) override {}
};

struct OneSlot final : StreamSelection {
    int Slot;
    explicit OneSlot(int slot) : Slot(slot) {}
    bool isTicked(StreamGroup group, int slot) const override { return group == StreamGroup::Subpicture && slot == Slot; }
};

// Enough subtitles: the pass ends here.
struct Enough {};

// The slot's output: the records read back and decoded as they come.
class Collector final : public ByteSink, private SpRecordHandler {
public:
    Collector(std::size_t count, std::optional<Pts32> timeBase) : Count(count), TimeBase(timeBase), Reader(*this) {}
    void write(const std::uint8_t* data, std::size_t n) override { Reader.feed(data, n); }
    void finish() { Reader.finish(); }
    std::vector<PreviewSubtitle> Found;

private:
    // Without a time base there is no video time line to refer to, so the result then rests on the
    // stream's own stamps.
    std::uint32_t onTimeLine(Pts32 pts) const { return onVideoTimeLine(pts, TimeBase); }
    void unit(const SpUnit& unit) override {
        SubpictureDecoded decoded = decodeSubpictureUnit(unit.Data, unit.Size);
        // Called before the early return, also for a unit without an image, so that the timing
        // sees each unit in stream order.
        const std::optional<Pts32> timed = Times.next(unit.Pts, decoded.Image ? &*decoded.Image : nullptr);
        if (!decoded.Image || !timed) return;
        const Pts32 pts = *timed;
        PreviewSubtitle subtitle{std::move(*decoded.Image), pts.value(), 0, std::nullopt};
        // The image's start and stop count from the unit's time stamp, so they are added to it
        // before the move to the video time line.
        subtitle.Start = onTimeLine(pts + Ticks(subtitle.Image.StartTicks));
        if (subtitle.Image.StopTicks) subtitle.Stop = onTimeLine(pts + Ticks(*subtitle.Image.StopTicks));
        Found.push_back(std::move(subtitle));
        // write() returns nothing that could ask the engine to stop, so the exception unwinds the
        // whole pass from inside the sink.
        if (Found.size() >= Count) throw Enough{};
    }
    void skipped(std::uint64_t, std::uint64_t, std::uint32_t, const std::string&) override {}

    std::size_t Count;
    std::optional<Pts32> TimeBase;
    SpRecordReader Reader;
    SubpictureUnitTimes Times;
};

} // namespace

std::vector<PreviewSubtitle> previewSubtitles(const std::string& source, int slot, std::size_t count,
                                              std::optional<Pts32> timeBase) {
    QuietLog log;
    PassControl control;
    const OneSlot selection(slot);
    FixedOptions options;
    options.FastCheck = false;
    options.CountFrames = false;
    options.Details = false;
    const Formatter format{"h:mm:ss", "."};
    Engine engine(log, control, selection, options, format);
    SourceFile file(source);
    Collector collector(count, timeBase);
    OutputSet outputs;
    outputs.set(StreamGroup::Subpicture, slot, &collector);
    try {
        engine.demux(PassMode::Demux, file, outputs);
        // Stays inside the try, since a unit delivered by this last call can throw Enough as well.
        collector.finish();
    } catch (const Enough&) {
    }
    return std::move(collector.Found);
}

} // namespace korvath
