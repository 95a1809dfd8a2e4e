/*
 * Clears the engine's tables for a new pass and looks up slot tables by group and stream records
 * by code.
 */
#include "EngineState.h"

#include <algorithm>

namespace korvath {

void EngineState::resetTables() {
    std::fill(std::begin(VideoStreams), std::end(VideoStreams), std::nullopt);
    std::fill(std::begin(AudioStreams), std::end(AudioStreams), std::nullopt);
    std::fill(std::begin(SubStreams), std::end(SubStreams), std::nullopt);
    std::fill(std::begin(AudioPtsLogged), std::end(AudioPtsLogged), 0);
    std::fill(std::begin(VideoPtsLogged), std::end(VideoPtsLogged), 0);
    FrameCount[0] = 0;
    FrameCount[1] = 0;
    Streams.clear();
    BytesRead = 0;
}

SlotOwner* EngineState::slotTable(StreamGroup group) {
    // The order must match the numeric values of StreamGroup, which are the index below.
    SlotOwner* const tables[] = {VideoStreams, AudioStreams, SubStreams};
    return tables[static_cast<int>(group)];
}

const SlotOwner* EngineState::slotTable(StreamGroup group) const {
    return const_cast<EngineState*>(this)->slotTable(group);
}

const StreamRecord* EngineState::find(CodeSpace space, std::uint8_t code) const {
    // Searches in order of first sight; the pointer returned goes into Streams, so it is lost when
    // the vector grows or resetTables() clears it.
    for (const StreamRecord& record : Streams)
        if (record.Entry->Space == space && record.Code == code) return &record;
    return nullptr;
}

} // namespace korvath
