#pragma once
// The streams the writer's tests mux: 2.4 s of each coding as ffmpeg encodes it into a transport
// stream (each payload with its PES time stamps), made once per test process, and the peers'
// readings of a written file.

#include "TrackProperties.h"
#include "TsPayloads.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace korvath::test {

struct EncodedTs {
    mux::StreamCoding Coding;
    std::filesystem::path File; // the transport stream
    std::vector<PayloadChunk> Chunks;
};

// The compressed codings ffmpeg encodes (no VC-1: ffmpeg has no VC-1 encoder), by coding.
const std::map<mux::StreamCoding, EncodedTs>& encodedTs();

struct ProbedPacket {
    double Pts = 0; // seconds
    bool Key = false;
};

// ffprobe's packets of one stream of a file, in file order.
std::vector<ProbedPacket> probePackets(const std::filesystem::path& file, int stream);

// What ffmpeg says when it decodes every track of the file; empty when it says nothing.
std::string decodeErrors(const std::filesystem::path& file);

} // namespace korvath::test
