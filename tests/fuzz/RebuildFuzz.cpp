// libFuzzer target: the rebuild's pack filter over arbitrary packs, with slot tables and boxes
// taken from the input's first bytes. Besides not crashing, two things must hold for every
// input: in a kept pack, each packet differs from its source in its stream's id byte or its
// system header's two bound bytes only, or has become a padding packet of the same length; and
// no two streams leave with the same id.
// Seeds: korvath-fuzz-seeds; runs: scripts/fuzz.sh (tests/fuzz/CMakeLists.txt).

#include "MemorySink.h"
#include "MemorySource.h"
#include "PackFilter.h"
#include "Rebuild.h"
#include "TestHost.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

using namespace korvath;

constexpr std::size_t SetupBytes = 2 + 16 + 16 + 5;
constexpr std::size_t Pack = 2048;

// The id of a pack's first packet and its kind, located independently of the filter: after
// the pack header and its declared stuffing; the sub-stream id after the PES header of 0xBD,
// the last PES header byte of 0xFD, the stream id otherwise. Offset 0: not located.
struct Located {
    int Space = -1;
    std::size_t At = 0;
};

Located locate(const std::uint8_t* pack, std::size_t n) {
    if (n < 14 || (pack[4] & 0xC0) != 0x40) return {};
    const std::size_t p = 14 + (pack[13] & 7);
    if (p + 4 > n || pack[p] != 0 || pack[p + 1] != 0 || pack[p + 2] != 1) return {};
    const std::uint8_t streamId = pack[p + 3];
    if (streamId == 0xBB) return {};
    if (streamId != 0xBD && streamId != 0xFD) return {0, p + 3};
    if (p + 9 > n) return {};
    const std::size_t at = p + 8 + pack[p + 8] + (streamId == 0xBD ? 1 : 0);
    if (at >= n) return {};
    return {streamId == 0xBD ? 2 : 1, at};
}

// Walks the packets of a kept pack as the filter does (the first after the pack header whatever
// its id and however short, the others from id 0xBB up with their whole 6-byte header): each
// either became padding (a packet left out) or differs from its source in at most one byte (its
// id), two for a system header (its bounds). What follows the last packet is unchanged.
bool changedAsAllowed(const std::uint8_t* source, const std::uint8_t* copy, std::size_t n) {
    std::size_t p = n >= 14 && (source[4] & 0xC0) == 0x40 ? 14 + (source[13] & 7) : n;
    for (bool first = true; p + 4 <= n && copy[p] == 0 && copy[p + 1] == 0 && copy[p + 2] == 1 &&
                            (first || (p + 6 <= n && copy[p + 3] >= 0xBB));
         first = false) {
        const std::size_t end = p + 6 <= n ? std::min(n, p + 6 + (std::size_t{copy[p + 4]} << 8 | copy[p + 5])) : n;
        if (copy[p + 3] == 0xBE && source[p + 3] != 0xBE) {
            for (std::size_t i = p + 6; i < end; ++i)
                if (copy[i] != 0xFF) return false;
        } else {
            int changed = 0;
            for (std::size_t i = p; i < end; ++i) changed += copy[i] != source[i];
            if (changed > (copy[p + 3] == 0xBB ? 2 : 1)) return false;
        }
        p = end;
    }
    return p >= n || std::memcmp(source + p, copy + p, n - p) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < SetupBytes) return 0;
    test::RecordingLog log;
    test::CountingControl control;
    test::TickedBoxes boxes;
    EngineState tables;
    // A table byte of 0xFF leaves its slot empty; a video byte is a stream_id_extension when
    // the code table reads it as one (0x55, 0x56), a stream id otherwise.
    auto owner = [](std::uint8_t code, CodeSpace space) -> SlotOwner {
        if (code == 0xFF) return std::nullopt;
        return StreamKey{space, code};
    };
    for (int slot = 0; slot < 2; ++slot)
        tables.VideoStreams[slot] = owner(data[slot], findStreamCode(CodeSpace::StreamIdExtension, data[slot])
                                                          ? CodeSpace::StreamIdExtension
                                                          : CodeSpace::StreamId);
    for (int slot = 0; slot < 16; ++slot) {
        tables.AudioStreams[slot] = owner(data[2 + slot], CodeSpace::SubStreamId);
        tables.SubStreams[slot] = owner(data[18 + slot], CodeSpace::SubStreamId);
    }
    const std::uint8_t* ticks = data + 34;
    for (int slot = 0; slot < 2; ++slot) boxes.Video[slot] = ticks[0] >> slot & 1;
    for (int slot = 0; slot < 16; ++slot) {
        boxes.Audio[slot] = (ticks[1 + slot / 8] >> (slot % 8)) & 1;
        boxes.Sub[slot] = (ticks[3 + slot / 8] >> (slot % 8)) & 1;
    }
    data += SetupBytes;
    size -= SetupBytes;

    // The filter pack by pack, each kept pack compared with its source.
    Renumbering numbering;
    reserveUnchangedIds(tables, numbering);
    PackFilter filter(tables, boxes, numbering, log);
    std::map<std::pair<int, int>, int> copyIdOf; // (kind, source id) -> id in the copy
    std::map<std::pair<int, int>, int> holderOf; // (kind, id in the copy) -> source id
    std::uint8_t pack[Pack];
    for (std::size_t at = 0; at < size; at += Pack) {
        const std::size_t n = std::min(Pack, size - at);
        std::memcpy(pack, data + at, n);
        if (!filter.filter(pack, n)) continue;
        if (!changedAsAllowed(data + at, pack, n)) std::abort();
        const Located id = locate(data + at, n);
        if (id.Space < 0) continue;
        const std::size_t first = 14 + (data[at + 13] & 7);
        if (pack[first + 3] == 0xBE && data[at + first + 3] != 0xBE) continue; // left out: now padding
        const int from = data[at + id.At], to = pack[id.At];
        const auto [given, fresh] = copyIdOf.emplace(std::pair{id.Space, from}, to);
        if (given->second != to) std::abort(); // a stream changed its id within the copy
        const auto [holder, free] = holderOf.emplace(std::pair{id.Space, to}, from);
        if (holder->second != from) std::abort(); // two streams share an id in the copy
    }

    // The whole pass, for the pass's own handling of short and odd blocks.
    Renumbering passNumbering;
    const Formatter format;
    const RebuildHost host{log, control, tables, boxes, format};
    test::MemorySource source(test::Bytes(data, data + size));
    test::MemorySink copy;
    rebuildCopy(host, source, copy, passNumbering);
    return 0;
}
