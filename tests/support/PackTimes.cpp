/*
 * Moves the clock values of packed program-stream data in place, without unpacking or repacking
 * it. shiftPackTimes() walks the packs and the packets inside them, checking the structure as it
 * goes, and hands each time field to shift() with the reader and writer for its bit layout. The
 * writers replace just the time bits, so marker bits and prefixes survive. Packs are changed as
 * soon as they are reached, so after an exception the data before the bad spot is already shifted.
 */
#include "PackTimes.h"

#include <stdexcept>
#include <string>

namespace korvath::test {

namespace {

constexpr std::size_t Pack = 2048;
// Time stamps are 33 bits wide, so sums are reduced modulo this value before they are written
// back.
constexpr std::uint64_t Wrap = std::uint64_t{1} << 33;

// The 33-bit base lies in five bytes, split by marker bits: bits 32-30 and 29-28 in p[0], 27-20 in
// p[1], 19-15 and 14-13 in p[2], 12-5 in p[3], 4-0 at the top of p[4].
std::uint64_t readScr(const std::uint8_t* p) {
    return (static_cast<std::uint64_t>(p[0] & 0x38) << 27) | (static_cast<std::uint64_t>(p[0] & 0x03) << 28) |
           (static_cast<std::uint64_t>(p[1]) << 20) | (static_cast<std::uint64_t>(p[2] & 0xF8) << 12) |
           (static_cast<std::uint64_t>(p[2] & 0x03) << 13) | (static_cast<std::uint64_t>(p[3]) << 5) | (p[4] >> 3);
}

// Rewrites the SCR base bits, keeping the markers and the extension's top bits.
void writeScr(std::uint8_t* p, std::uint64_t scr) {
    p[0] = static_cast<std::uint8_t>((p[0] & 0xC4) | ((scr >> 27) & 0x38) | ((scr >> 28) & 0x03));
    p[1] = static_cast<std::uint8_t>(scr >> 20);
    p[2] = static_cast<std::uint8_t>((p[2] & 0x04) | ((scr >> 12) & 0xF8) | ((scr >> 13) & 0x03));
    p[3] = static_cast<std::uint8_t>(scr >> 5);
    p[4] = static_cast<std::uint8_t>((p[4] & 0x07) | ((scr << 3) & 0xF8));
}

// A PTS and a DTS share this layout: bits 32-30, 29-15 and 14-0, each group followed by a marker
// bit that the masks and the last shift drop.
std::uint64_t readStamp(const std::uint8_t* p) {
    return (static_cast<std::uint64_t>(p[0] & 0x0E) << 29) | (static_cast<std::uint64_t>(p[1]) << 22) |
           (static_cast<std::uint64_t>(p[2] & 0xFE) << 14) | (static_cast<std::uint64_t>(p[3]) << 7) | (p[4] >> 1);
}

// Keeps the 4-bit prefix and the marker bits.
void writeStamp(std::uint8_t* p, std::uint64_t value) {
    p[0] = static_cast<std::uint8_t>((p[0] & 0xF1) | ((value >> 29) & 0x0E));
    p[1] = static_cast<std::uint8_t>(value >> 22);
    p[2] = static_cast<std::uint8_t>((p[2] & 0x01) | ((value >> 14) & 0xFE));
    p[3] = static_cast<std::uint8_t>(value >> 7);
    p[4] = static_cast<std::uint8_t>((p[4] & 0x01) | ((value << 1) & 0xFE));
}

// The sum may even overflow 64 bits without harm, since 2^33 divides 2^64. A stamp of 2^33 - 1
// moved by 1 becomes 0.
void shift(std::uint8_t* p, std::uint64_t ticks, std::uint64_t (*read)(const std::uint8_t*),
           void (*write)(std::uint8_t*, std::uint64_t)) {
    write(p, (read(p) + ticks) % Wrap);
}

// The offset is counted from the start of the data, not of the pack. Being noreturn, it lets
// callers go on as if the checked condition held.
[[noreturn]] void refuse(std::size_t offset, const char* why) {
    throw std::invalid_argument("shiftPackTimes: " + std::string(why) + " at byte " + std::to_string(offset));
}

bool startCode(const std::uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 1; }

} // namespace

void shiftPackTimes(std::uint8_t* data, std::size_t size, std::uint64_t ticks) {
    if (size % Pack != 0) refuse(size, "not whole packs");
    for (std::size_t pack = 0; pack < size; pack += Pack) {
        std::uint8_t* p = data + pack;
        // The top bits 01 after the start code mark an MPEG-2 pack header; MPEG-1 has another
        // layout there, which readScr() would misread.
        if (!startCode(p) || p[3] != 0xBA || (p[4] & 0xC0) != 0x40) refuse(pack, "no MPEG-2 pack header");
        shift(p + 4, ticks, readScr, writeScr);
        // The low three bits of byte 13 count the stuffing bytes, so the first packet starts at 14
        // to 21.
        std::size_t at = 14 + (p[13] & 7);
        while (at < Pack) {
            if (at + 6 > Pack || !startCode(p + at)) refuse(pack + at, "no packet start");
            const std::uint8_t id = p[at + 3];
            // The length field counts the bytes after itself, hence the 6 for start code and
            // length. This also means each round advances by at least 6.
            const std::size_t end = at + 6 + ((std::size_t{p[at + 4]} << 8) | p[at + 5]);
            if (end > Pack) refuse(pack + at, "a packet runs past its pack");
            // The system header, padding and navigation packets carry no time stamps.
            if (id != 0xBB && id != 0xBE && id != 0xBF) {
                if (at + 9 > end) refuse(pack + at, "a PES header runs past its packet");
                const std::uint8_t flags = p[at + 7] & 0xC0;
                // A DTS without a PTS (0x40) is not allowed. Otherwise the fields need 5 bytes for
                // a PTS or 10 for both, starting 9 bytes into the packet, and have to end inside
                // it.
                if (flags == 0x40 || (flags != 0 && at + 9 + (flags == 0xC0 ? 10 : 5) > end))
                    refuse(pack + at, "bad PTS/DTS fields");
                if (flags & 0x80) shift(p + at + 9, ticks, readStamp, writeStamp);
                if (flags == 0xC0) shift(p + at + 14, ticks, readStamp, writeStamp);
            }
            at = end;
        }
    }
}

} // namespace korvath::test
