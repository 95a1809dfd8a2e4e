/*
 * Finds byte offsets in an IFO's tables by following the sector and byte pointers stored in the
 * file, so callers can overwrite single fields. The lookups for a chain's cell count, program map
 * and cells all start from chainOffset, while titleEntryOffset goes through the disc's title
 * table. patchIfo loads a file, hands its bytes to the callback and writes them back;
 * makeAngleBlockOfTitle1 combines the two.
 */
#include "IfoPatch.h"

#include "FileBytes.h"

#include <stdexcept>

namespace korvath::test {

namespace {

std::uint32_t bigEndian(const Bytes& bytes, std::size_t at, int size) {
    if (at + static_cast<std::size_t>(size) > bytes.size()) throw std::out_of_range("IFO field past the file's end");
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

constexpr std::size_t Sector = 2048;
constexpr std::size_t VtsPgcitSector = 0xCC; // in the title set's management table
constexpr std::size_t VmgTtSrptSector = 0xC4;
constexpr std::size_t ProgramMapOffsetField = 0xE6, CellPlaybackOffsetField = 0xE8;

} // namespace

std::size_t chainOffset(const Bytes& ifo, int chain) {
    // If the field holds sector 2, the table starts at 4096 and chain 2's start is read at 4096 +
    // 8 + 8 + 4 = 4116. That value counts from the table, not from the file.
    const std::size_t pgcit = bigEndian(ifo, VtsPgcitSector, 4) * Sector;
    // Search pointers of 8 bytes after the table's 8-byte header; the chain's start byte at 4.
    return pgcit + bigEndian(ifo, pgcit + 8 + static_cast<std::size_t>(chain - 1) * 8 + 4, 4);
}

std::size_t cellCountOffset(const Bytes& ifo, int chain) { return chainOffset(ifo, chain) + 3; }

std::size_t programMapOffset(const Bytes& ifo, int chain, int program) {
    const std::size_t pgc = chainOffset(ifo, chain);
    return pgc + bigEndian(ifo, pgc + ProgramMapOffsetField, 2) + static_cast<std::size_t>(program - 1);
}

std::size_t cellOffset(const Bytes& ifo, int chain, int cell) {
    const std::size_t pgc = chainOffset(ifo, chain);
    return pgc + bigEndian(ifo, pgc + CellPlaybackOffsetField, 2) + static_cast<std::size_t>(cell - 1) * 24;
}

std::size_t titleEntryOffset(const Bytes& ifo, int title) {
    return bigEndian(ifo, VmgTtSrptSector, 4) * Sector + 8 + static_cast<std::size_t>(title - 1) * 12;
}

void putBigEndian32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    // The last byte goes first, so a value that would run past the end throws before anything is
    // changed.
    for (int i = 3; i >= 0; --i, value >>= 8) bytes.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value);
}

void patchIfo(const std::filesystem::path& videoTs, const std::string& name, const std::function<void(Bytes&)>& patch) {
    for (const char* extension : {".IFO", ".BUP"}) {
        const std::filesystem::path path = videoTs / (name + extension);
        Bytes bytes = readFile(path);
        // Runs once per file on that file's own bytes, so offsets belong inside the callback.
        patch(bytes);
        writeFile(path, bytes);
    }
}

void makeAngleBlockOfTitle1(const std::filesystem::path& videoTs) {
    patchIfo(videoTs, "VIDEO_TS", [](Bytes& ifo) { ifo.at(titleEntryOffset(ifo, 1) + 1) = 2; });
    patchIfo(videoTs, "VTS_01_0", [](Bytes& ifo) {
        // The block byte: mode in the top two bits (1 first, 3 last), type 1 (angles) below.
        ifo.at(cellOffset(ifo, 1, 2)) = static_cast<std::uint8_t>(0x40 | 0x10 | (ifo.at(cellOffset(ifo, 1, 2)) & 0x0F));
        // The low four bits are kept: 0x02 becomes 0xD2 here and 0x52 in the cell before.
        ifo.at(cellOffset(ifo, 1, 3)) = static_cast<std::uint8_t>(0xC0 | 0x10 | (ifo.at(cellOffset(ifo, 1, 3)) & 0x0F));
    });
}

} // namespace korvath::test
