/*
 * Builds the state a detection run would leave, then times one rebuild of the source into a copy.
 * The synthetic stream table fills slots and records, the earlier detection report supplies
 * payload and read sizes, and the same state then drives the renumbering, the room reserved and
 * the copying. A FileError ends up in the report instead of leaving the function.
 */
#include "RebuildPass.h"

#include "FileError.h"
#include "Rebuild.h"

#include <chrono>

namespace korvath::bench {
namespace {

struct QuietLog final : MessageLog {
    std::vector<std::string> Lines;
    void log(const std::string& text) override { Lines.push_back(text); }
    void slog(const std::string&, int) override {}
};

struct IdleControl final : PassControl {};

} // namespace

PassReport rebuildPass(const std::string& source, const std::string& copy, const PassReport& detection) {
    QuietLog log;
    IdleControl control;
    EngineState state; // as a detection run of the generated file leaves it
    SlotSet ticked;
    for (std::size_t i = 0; i < SyntheticStreams.size(); ++i) {
        const SyntheticStream& stream = SyntheticStreams[i];
        if (stream.Slot < 0) continue;
        const CodeSpace space = stream.Kind == SyntheticKind::Vc1 ? CodeSpace::StreamIdExtension : CodeSpace::SubStreamId;
        state.slotTable(stream.Group)[stream.Slot] = StreamKey{space, stream.Code};
        StreamRecord& record = state.Streams.emplace_back();
        record.Entry = findStreamCode(space, stream.Code);
        record.Code = stream.Code;
        record.Slot = stream.Slot;
        record.PayloadBytes = detection.Payload[static_cast<std::size_t>(stream.Group)][static_cast<std::size_t>(stream.Slot)];
        // The dropped stream still gets its slot and record, since detection would have found it;
        // only its tick is missing.
        if (i != DroppedStream) ticked.tick(stream.Group, stream.Slot);
    }
    state.BytesRead = detection.BytesRead;
    const Formatter format;
    const RebuildHost host{log, control, state, ticked, format};
    Renumbering numbering;
    reserveUnchangedIds(state, numbering);

    PassReport report;
    const auto start = std::chrono::steady_clock::now();
    try {
        // Both file objects live in this block, so they are gone before the clock is read; the
        // setup above stays outside the time.
        SourceFile file(source);
        OutputFile out(copy);
        out.reserve(copyRoom(host, file.size()));
        rebuildCopy(host, file, out, numbering);
        out.close();
    } catch (const FileError& error) {
        report.Error = error.what();
    }
    report.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report.Found = ticked;
    report.Log = log.Lines;
    return report;
}

std::uint64_t expectedCopyBytes(const EvoSummary& summary) {
    // Packs are counted at 2048 bytes: 1000 packs with 100 dropped leave 900 * 2048 = 1843200.
    return (summary.Packs - summary.Streams[DroppedStream].Packs) * 2048;
}

} // namespace korvath::bench
