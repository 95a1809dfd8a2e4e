/*
 * Cuts each subpicture unit into 2048-byte program stream packs and remembers where each unit
 * began, so that the index can point to it. add writes to the sink at once and collects the unit's
 * time, its position and the furthest picture edges; indexText turns what was collected so far
 * into text, so it belongs after the last add. Positions count the bytes this writer wrote, so
 * they fit the .sub only if the sink was empty at the start.
 */
#include "VobSubWriter.h"

#include "ClockText.h"
#include "SubpictureColours.h"
#include "Ticks.h"

#include <algorithm>
#include <cstdio>

namespace korvath {

namespace {

constexpr std::uint8_t SubStreamBase = 0x20;

// MPEG-2 pack header with the system clock at pts (27 MHz = 300 x 90 kHz, extension 0).
void packHeader(std::vector<std::uint8_t>& out, std::uint32_t pts) {
    const std::uint64_t scr = pts;
    // The 33 clock bits are split 3, 2, 8, 5, 2, 8 and 5, with marker bits (the 0x04s) between the
    // groups; the whole header takes 14 bytes.
    out.insert(out.end(), {0x00, 0x00, 0x01, 0xBA,
                           static_cast<std::uint8_t>(0x44 | ((scr >> 27) & 0x38) | ((scr >> 28) & 0x03)),
                           static_cast<std::uint8_t>(scr >> 20),
                           static_cast<std::uint8_t>(0x04 | ((scr >> 12) & 0xF8) | ((scr >> 13) & 0x03)),
                           static_cast<std::uint8_t>(scr >> 5),
                           static_cast<std::uint8_t>(0x04 | ((scr << 3) & 0xF8)),
                           0x01,              // SCR extension 0, marker
                           0x01, 0x89, 0xC3,  // mux rate 25200 x 50 bytes/s, markers
                           0xF8});            // no stuffing
}

void ptsField(std::vector<std::uint8_t>& out, std::uint32_t pts) {
    const std::uint64_t p = pts;
    // The 33 bits are split 3, 8, 7, 8 and 7, and the first, third and fifth bytes end in a marker
    // bit: 90000 becomes 21 00 05 BF 21.
    out.insert(out.end(), {static_cast<std::uint8_t>(0x21 | ((p >> 29) & 0x0E)), static_cast<std::uint8_t>(p >> 22),
                           static_cast<std::uint8_t>(0x01 | ((p >> 14) & 0xFE)), static_cast<std::uint8_t>(p >> 7),
                           static_cast<std::uint8_t>(0x01 | ((p << 1) & 0xFE))});
}

// The plane that holds every area: the DVD's or the HD DVD's.
struct Plane {
    int Width, Height;
};
// Smallest first: indexText takes the first plane that fits.
constexpr Plane Planes[] = {{720, 480}, {720, 576}, {1280, 720}, {1920, 1080}};

std::string hexColour(const Rgba& c) {
    char text[8];
    // The palette line has no place for alpha, so it is dropped.
    std::snprintf(text, sizeof text, "%02x%02x%02x", c.R, c.G, c.B);
    return text;
}

} // namespace

void VobSubWriter::add(const std::uint8_t* unit, std::size_t size, std::uint32_t pts, const SubpictureImage& image) {
    // Noted before anything is written, so the position is that of the unit's first pack.
    Entries.push_back({pts, Written});
    Right = std::max(Right, image.X + image.Width);
    Bottom = std::max(Bottom, image.Y + image.Height);
    std::size_t at = 0;
    bool first = true;
    while (at < size) {
        Pack.clear();
        packHeader(Pack, pts);
        // PES header: start code, length (patched), flags, header data length, [PTS], sub-stream id.
        const std::size_t pesStart = Pack.size();
        // Only the unit's first packet has a PTS, with 5 header data bytes for it; later packets
        // continue the same unit.
        Pack.insert(Pack.end(), {0x00, 0x00, 0x01, 0xBD, 0, 0, 0x81, static_cast<std::uint8_t>(first ? 0x80 : 0x00),
                                 static_cast<std::uint8_t>(first ? 5 : 0)});
        if (first) ptsField(Pack, pts);
        const std::size_t headerLengthAt = pesStart + 8;
        // The 1 is the sub-stream id. A first pack has room for 2048 - 28 - 1 = 2019 unit bytes, a
        // later one for 2024.
        std::size_t room = PackSize - Pack.size() - 1;
        std::size_t take = std::min(room, size - at);
        // Fewer than 6 bytes left cannot hold a padding packet: they become stuffing in the header.
        const std::size_t left = room - take;
        if (left > 0 && left < 6) {
            Pack.insert(Pack.end(), left, 0xFF);
            // The stuffing counts as header data, or a reader would take its first byte for the
            // sub-stream id: a 2016-byte unit leaves 3 bytes, and the length goes from 5 to 8.
            Pack[headerLengthAt] = static_cast<std::uint8_t>(Pack[headerLengthAt] + left);
        }
        Pack.push_back(static_cast<std::uint8_t>(SubStreamBase + Index));
        Pack.insert(Pack.end(), unit + at, unit + at + take);
        // The length counts what follows it, so the 6 bytes of start code and length are taken
        // off.
        const std::size_t pesLength = Pack.size() - pesStart - 6;
        Pack[pesStart + 4] = static_cast<std::uint8_t>(pesLength >> 8);
        Pack[pesStart + 5] = static_cast<std::uint8_t>(pesLength);
        if (Pack.size() < PackSize) {
            // A 3000-byte unit puts 981 bytes in its second pack, which then ends at 1005; a
            // 6-byte header and 1037 padding bytes fill it to 2048.
            const std::size_t padding = PackSize - Pack.size() - 6;
            Pack.insert(Pack.end(), {0x00, 0x00, 0x01, 0xBE, static_cast<std::uint8_t>(padding >> 8),
                                     static_cast<std::uint8_t>(padding)});
            Pack.insert(Pack.end(), padding, 0xFF);
        }
        Sub.write(Pack.data(), Pack.size());
        Written += Pack.size();
        at += take;
        first = false;
    }
}

std::string vobSubIndexHeader(int width, int height, const DvdClut& clut) {
    std::string text = "# VobSub index file, v7 (do not modify this line!)\n";
    text += "size: " + std::to_string(width) + "x" + std::to_string(height) + "\n";
    return text + vobSubPaletteLine(clut) + "\n";
}

std::string vobSubPaletteLine(const std::array<Rgba, 16>& colours) {
    std::string line = "palette: ";
    for (std::size_t i = 0; i < colours.size(); ++i) line += (i ? ", " : "") + hexColour(colours[i]);
    return line;
}

std::string VobSubWriter::indexText() const {
    Plane plane = Planes[std::size(Planes) - 1];
    for (const Plane& p : Planes)
        if (Right <= p.Width && Bottom <= p.Height) {
            plane = p;
            break;
        }
    std::string text = vobSubIndexHeader(plane.Width, plane.Height, Clut) + "\n";
    // The stream carries no language: "--" reads as undetermined.
    text += "id: --, index: " + std::to_string(Index) + "\n";
    for (const Entry& entry : Entries) {
        char filePos[32];
        // Hexadecimal, at least nine digits: a unit that starts at byte 2048 gets 000000800.
        std::snprintf(filePos, sizeof filePos, "%09llx", static_cast<unsigned long long>(entry.FilePos));
        text += "timestamp: " + clockText(Ticks(entry.Pts).truncatedMs(), ':') + ", filepos: " + filePos + "\n";
    }
    return text;
}

} // namespace korvath
