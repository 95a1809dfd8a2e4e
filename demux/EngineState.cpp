#include "EngineState.h"

#include <algorithm>

namespace korvath {

void EngineState::resetTables() {
    std::fill(std::begin(VideoStreams), std::end(VideoStreams), -1);
    std::fill(std::begin(AudioStreams), std::end(AudioStreams), -1);
    std::fill(std::begin(SubStreams), std::end(SubStreams), -1);
    std::fill(std::begin(AudioPtsLogged), std::end(AudioPtsLogged), 0);
    std::fill(std::begin(VideoPtsLogged), std::end(VideoPtsLogged), 0);
    FrameCount[0] = 0;
    FrameCount[1] = 0;
    Streams.clear();
}

std::int32_t* EngineState::slotTable(StreamGroup group) {
    std::int32_t* const tables[] = {VideoStreams, AudioStreams, SubStreams};
    return tables[static_cast<int>(group)];
}

const std::int32_t* EngineState::slotTable(StreamGroup group) const {
    return const_cast<EngineState*>(this)->slotTable(group);
}

const StreamRecord* EngineState::find(CodeSpace space, std::uint8_t code) const {
    for (const StreamRecord& record : Streams)
        if (record.Entry->Space == space && record.Code == code) return &record;
    return nullptr;
}

} // namespace korvath
