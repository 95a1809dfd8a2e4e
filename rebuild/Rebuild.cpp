#include "Rebuild.h"

#include "FolderPaths.h"
#include "PackFilter.h"

#include <algorithm>
#include <string>

namespace korvath {

PassEnd rebuildCopy(const RebuildHost& host, SourceReader& source, ByteSink& copy, Renumbering& numbering) {
    PackFilter filter(host.Tables, host.Boxes, numbering, host.Log, host.Choice);
    // Kept packs go to the copy as references into the reader's buffer; the reader has the copy
    // take them before the buffer is refilled or freed. The copy is its one holder. The pass
    // writes a file, so Cancel asks first.
    const PassHost pass{host.Log, host.Control, host.Format, host.Stop};
    const PassEnd end = runBlockPass(pass, PassKind::Rebuilding, source, RebuildPackSize, {&copy},
                                     [&](const BlockReader::Block& pack, std::uint64_t) {
        if (filter.filter(pack.Data, pack.Length)) copy.writeHeld(pack.Data, pack.Length);
        return true;
    });

    if (filter.oddPacks() > 0)
        host.Log.log(std::to_string(filter.oddPacks()) + " packs of " + fileNamePart(source.path()) +
                     " do not have their first packet where their pack header puts it: copied unchanged.");
    return end;
}

std::uint64_t copyRoom(const RebuildHost& host, std::uint64_t sourceBytes) {
    if (host.Tables.BytesRead == 0) return 0;
    Renumbering unused; // the probe renumbers nothing
    const PackFilter probe(host.Tables, host.Boxes, unused, host.Log, host.Choice);
    std::uint64_t leftOut = 0;
    for (const StreamRecord& record : host.Tables.Streams)
        if (probe.leftOutByChoice(record)) leftOut += record.PayloadBytes;
    return sourceBytes - std::min(sourceBytes, shareOfBytes(leftOut, host.Tables.BytesRead, sourceBytes));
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
