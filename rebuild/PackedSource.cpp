#include "PackedSource.h"

#include "Rebuild.h"
#include "SourceFile.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace korvath {

namespace {

constexpr std::size_t PacksLookedAt = 16;

} // namespace

void requirePackedSource(const std::string& path) {
    SourceFile source(path);
    std::vector<std::uint8_t> head(PacksLookedAt * RebuildPackSize);
    std::size_t got = 0;
    while (got < head.size()) {
        const std::size_t n = source.read(head.data() + got, head.size() - got);
        if (n == 0) break;
        got += n;
    }
    // The first pack at the start, and every other pack start code met a whole number of packs
    // further on (a stretch without one, a hole of padding, is no other layout).
    auto packAt = [&head](std::size_t at) {
        return head[at] == 0x00 && head[at + 1] == 0x00 && head[at + 2] == 0x01 && head[at + 3] == 0xBA;
    };
    bool packed = got >= 4 && packAt(0);
    for (std::size_t at = 1; packed && at + 4 <= got; ++at)
        packed = at % RebuildPackSize == 0 || !packAt(at);
    if (!packed) throw std::runtime_error("\"" + path + "\" is not a program stream of 2048-byte packs");
}

} // namespace korvath
