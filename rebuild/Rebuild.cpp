#include "Rebuild.h"

#include "FolderPaths.h"
#include "PackFilter.h"

#include <string>

namespace korvath {

PassEnd rebuildCopy(const RebuildHost& host, SourceReader& source, ByteSink& copy, Renumbering& numbering) {
    PackFilter filter(host.Tables, host.Boxes, numbering, host.Log);
    // Kept packs go to the copy as references into the reader's buffer; the reader has the copy
    // take them before the buffer is refilled or freed. The copy is its one holder. The pass
    // writes a file, so Cancel asks first.
    const PassHost pass{host.Log, host.Control, host.Format};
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

void reserveUnchangedIds(const EngineState& tables, Renumbering& numbering) {
    auto reserve = [&numbering](CodeSpace space, std::int32_t code) {
        if (code < 0 || code > 0xFF) return;
        const auto id = static_cast<std::uint8_t>(code);
        if (rowFor(space, id) == nullptr && rowTaking(space, id) != nullptr) numbering.reserve(space, id);
    };
    for (std::int32_t code : tables.AudioStreams) reserve(CodeSpace::SubStreamId, code);
    for (std::int32_t code : tables.SubStreams) reserve(CodeSpace::SubStreamId, code);
    for (std::int32_t code : tables.VideoStreams)
        reserve(code == 0x55 || code == 0x56 ? CodeSpace::StreamIdExtension : CodeSpace::StreamId, code);
}

} // namespace korvath
