#pragma once
// An EVO made to make subpicture conversion hold memory: 64 subpicture streams (sub-streams
// 0x20-0x3F and 0x60-0x7F), each beginning with an 8-bit unit that claims claimBytes and then
// carrying payloadBytes of it, the streams' packs taking turns. A converter that waited for every
// claimed unit would hold 64 times the claim at once.

#include <cstdint>
#include <string>

namespace korvath::bench {

inline constexpr int HostileStreams = 64;

void writeHostileSubpictureEvo(const std::string& path, std::uint32_t claimBytes, std::uint64_t payloadBytes);

} // namespace korvath::bench
