#pragma once
// The PES packets of a one-stream MPEG transport stream that ffmpeg wrote: each payload with its
// packet's time stamps, the way the demux pass hands payload to its outputs. A payload may be cut
// into pieces of at most a given size; only the first piece keeps the times, as a program stream
// carries a long access unit on in packets without them.

#include "PsBuilder.h"
#include "Ticks.h"

#include <filesystem>
#include <vector>

namespace korvath::test {

struct PayloadChunk {
    Bytes Data;
    PacketTimes Times;
};

// Throws std::runtime_error for a file that is not whole 188-byte packets.
std::vector<PayloadChunk> tsPayloads(const std::filesystem::path& file, std::size_t pieceSize = 2000);

} // namespace korvath::test
