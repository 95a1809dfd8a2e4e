/*
 * Finds a stream's entry through a table indexed by code space and id, adding it at first sight.
 */
#include "CopyStreams.h"

#include <algorithm>

namespace korvath {

CopyStreams::CopyStreams() {
    // Not 0, which is the first stream's entry.
    for (auto& space : Index) std::fill(std::begin(space), std::end(space), -1);
}

bool CopyStreams::met(const StreamCode& entry, std::uint8_t id, bool detected, std::optional<std::uint8_t> newId) {
    std::int16_t& index = Index[static_cast<int>(entry.Space)][id];
    if (index < 0) {
        index = static_cast<std::int16_t>(Streams.size());
        Streams.push_back({&entry, id, detected, std::nullopt});
    }
    CopyStream& stream = Streams[static_cast<std::size_t>(index)];
    // A stream left out earlier can still gain its id here, once.
    if (stream.NewId || !newId) return false;
    stream.NewId = newId;
    if (!detected) ++UndetectedKept[static_cast<int>(entry.Group)];
    return true;
}

} // namespace korvath
