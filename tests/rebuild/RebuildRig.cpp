/*
 * Builds packs around synthetic payloads, joins them into a source, runs rebuildCopy over it in
 * memory and reads the resulting ids back from the copy's bytes. Every builder starts a PsBuilder
 * of its own, so packs don't depend on each other and can be joined in any order. Both run
 * overloads use the rig's one Numbering, log and control, so a second run on the same rig goes on
 * from where the first left them.
 */
#include "RebuildRig.h"

#include <cstdio>

namespace korvath::test {

namespace {

Bytes pattern(std::size_t n, std::uint8_t fill) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(fill + (i & 1));
    return bytes;
}

} // namespace

Bytes audioPack(std::uint8_t subStreamId, std::uint8_t fill) {
    PsBuilder b;
    b.packHeader().privateAudio(subStreamId, pattern(300, fill), Pts{0x1000}).fillPack();
    return b.take();
}

Bytes subPack(std::uint8_t subStreamId) {
    PsBuilder b;
    b.packHeader().subpicture(subStreamId, pattern(200, 0x11), Pts{0x2000}).fillPack();
    return b.take();
}

Bytes vc1Pack(std::uint8_t extension) {
    PsBuilder b;
    b.packHeader().vc1(extension, pattern(500, 0x21), PtsDts{0x3000, 0x2000}).fillPack();
    return b.take();
}

Bytes videoPack(std::uint8_t streamId) {
    PsBuilder b;
    b.packHeader().pes(streamId, pattern(500, 0x31), PtsDts{0x3000, 0x2000}).fillPack();
    return b.take();
}

Bytes mpegAudioPack(std::uint8_t streamId) {
    PsBuilder b;
    b.packHeader().pes(streamId, pattern(400, 0x51), Pts{0x1000}).fillPack();
    return b.take();
}

Bytes navPack(const SystemHeader& header) {
    PsBuilder b;
    b.packHeader().systemHeader(header).privateStream2(Bytes(980, 0)).fillPack();
    return b.take();
}

Bytes concat(const std::vector<Bytes>& packs) {
    Bytes all;
    for (const Bytes& pack : packs) all.insert(all.end(), pack.begin(), pack.end());
    return all;
}

// Byte 17 follows a 14-byte pack header and three start code bytes; byte 22 is the PES header data
// length. With a length of 5, the sub-stream id is the first payload byte, at 28. The extension is
// read as the last header byte, so no stuffing may follow it.
std::string packLabel(const std::uint8_t* pack) {
    char text[8];
    const std::uint8_t streamId = pack[17];
    if (streamId == 0xBD) std::snprintf(text, sizeof text, "BD:%02X", pack[23 + pack[22]]);
    else if (streamId == 0xFD) std::snprintf(text, sizeof text, "FD:%02X", pack[22 + pack[22]]);
    else std::snprintf(text, sizeof text, "%02X", streamId);
    return text;
}

std::vector<std::string> packLabels(const Bytes& copy) {
    std::vector<std::string> labels;
    // A tail shorter than a pack gets no label: 5000 bytes give two.
    for (std::size_t at = 0; at + PackSize <= copy.size(); at += PackSize) labels.push_back(packLabel(&copy[at]));
    return labels;
}

std::vector<std::string> RebuildRig::renumberingNotes() const {
    std::vector<std::string> notes;
    for (const std::string& line : Log.Lines)
        if (line.find("was not found by the detection run") == std::string::npos) notes.push_back(line);
    return notes;
}

Bytes RebuildRig::run(const Bytes& source, const std::string& path) {
    MemorySource input(source, path);
    MemorySink copy;
    // If the pass throws, the local sink and its partial copy are lost; a test of that copy needs
    // its own MemorySink.
    rebuildCopy(Host, input, copy, Numbering);
    return copy.Data;
}

Bytes RebuildRig::run(MemorySource::Filler pattern, std::uint64_t size) {
    MemorySource input({}, size, std::move(pattern), "/discs/HVDVD_TS/FEATURE_1.EVO");
    MemorySink copy;
    rebuildCopy(Host, input, copy, Numbering);
    return copy.Data;
}

} // namespace korvath::test
