#include "Rebuild.h"

#include "BlockReader.h"
#include "FolderPaths.h"
#include "PackFilter.h"

#include <string>

namespace korvath {

namespace {

constexpr std::uint64_t ProgressEvery = 4194304; // 4 MiB

// The estimate, in days: elapsed x size / position - elapsed, plus one second; the clock is
// read twice, once for the estimate and once for the time spent. Shown only after a block was
// read, so position is never 0.
PassProgress progressOf(const RebuildHost& host, const std::string& name, double start, std::uint64_t position,
                        std::uint64_t size) {
    const double total = (host.Control.now() - start) * static_cast<double>(size) / static_cast<double>(position);
    const double elapsed = host.Control.now() - start;
    return {PassKind::Rebuilding, name, position, size, elapsed, total - elapsed + 1.0 / 86400};
}

} // namespace

void Rebuild(const RebuildHost& host, SourceReader& source, ByteSink& copy, Renumbering& numbering) {
    host.Control.setCancelEnabled(true);
    host.State.Demuxing = true; // Cancel asks first: the pass writes a file
    host.State.Cancelled = false;
    const double start = host.Control.now();

    PackFilter filter(host.State, host.Boxes, numbering, host.Log, host.Choice);
    // Kept packs go to the copy as references into the reader's buffer; the reader has the copy
    // take them before the buffer is refilled or freed. The copy is its one holder.
    BlockReader reader(source, RebuildPackSize, {&copy});
    const std::uint64_t size = source.size();
    const std::string name = fileNamePart(source.path());
    std::uint64_t position = 0;

    while (position < size && !host.State.Cancelled) {
        const BlockReader::Block pack = reader.next();
        if (pack.Length == 0) break; // the file ended before its size was reached
        position += pack.Length;
        if (position % ProgressEvery == 0) {
            host.Log.showProgress(progressOf(host, name, start, position, size), host.Format);
            host.Control.processMessages();
        }
        if (filter.filter(pack.Data, pack.Length)) copy.writeHeld(pack.Data, pack.Length);
    }
    reader.releaseHeld();

    if (filter.oddPacks() > 0)
        host.Log.log(std::to_string(filter.oddPacks()) + " packs of " + name +
                     " do not have their first packet where their pack header puts it: copied unchanged.");
    host.Control.setCancelEnabled(false);
}

void reserveUnchangedIds(const EngineState& tables, Renumbering& numbering) {
    auto reserve = [&numbering](const SlotOwner& owner) {
        if (owner && rowFor(owner->Space, owner->Code) == nullptr && rowTaking(owner->Space, owner->Code) != nullptr)
            numbering.reserve(owner->Space, owner->Code);
    };
    for (const SlotOwner& owner : tables.AudioStreams) reserve(owner);
    for (const SlotOwner& owner : tables.SubStreams) reserve(owner);
    for (const SlotOwner& owner : tables.VideoStreams) reserve(owner);
}

} // namespace korvath
