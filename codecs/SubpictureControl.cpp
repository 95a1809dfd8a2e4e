/*
 * Walks the chain of control sequences in a subpicture unit and copies what their commands say
 * into the image and the field offsets. The header gives the first sequence; each one holds a
 * delay, a link to the next and commands up to an end code. For most settings the first command
 * counts, while a later colour or palette command replaces an earlier one. The caller must have
 * set image.Layout, since it decides offset widths and valid commands, and should pass an
 * otherwise fresh image. After a fault the image may be partly filled.
 */
#include "SubpictureControl.h"

#include <algorithm>

namespace korvath {

namespace {

enum Command : std::uint8_t {
    ForcedStart = 0x00, Start = 0x01, Stop = 0x02,
    SetColour = 0x03, SetContrast = 0x04, SetArea = 0x05, SetFieldOffsets = 0x06, ChangeColourContrast = 0x07,
    HdPalette = 0x83, HdContrast = 0x84, HdArea = 0x85, HdFieldOffsets = 0x86,
    End = 0xFF,
};

// The commands of each layout and the bytes of their arguments. CHG_COLCON carries its own
// length and is handled apart.
struct CommandInfo {
    std::uint8_t Code;
    std::size_t ArgumentBytes;
};
constexpr CommandInfo TwoBitCommands[] = {
    {ForcedStart, 0}, {Start, 0}, {Stop, 0}, {SetColour, 2}, {SetContrast, 2}, {SetArea, 6}, {SetFieldOffsets, 4},
};
constexpr CommandInfo EightBitCommands[] = {
    {ForcedStart, 0}, {Start, 0}, {Stop, 0}, {HdPalette, 768}, {HdContrast, 256}, {HdArea, 6}, {HdFieldOffsets, 8},
};

// Returns null for a code the layout does not have, so an HD command in a 2-bit unit counts as
// unknown.
const CommandInfo* findCommand(SubpictureLayout layout, std::uint8_t code) {
    const auto find = [code](const auto& table) -> const CommandInfo* {
        for (const CommandInfo& info : table)
            if (info.Code == code) return &info;
        return nullptr;
    };
    return layout == SubpictureLayout::TwoBit ? find(TwoBitCommands) : find(EightBitCommands);
}

std::uint32_t be16(const std::uint8_t* p) { return std::uint32_t{p[0]} << 8 | p[1]; }
std::uint32_t be32(const std::uint8_t* p) { return be16(p) << 16 | be16(p + 2); }

// A sequence chain longer than this loops or is not one.
constexpr int MaxSequences = 256;

} // namespace

std::string readControlSequences(const std::uint8_t* unit, std::size_t size, SubpictureImage& image,
                                 SubpictureFields& fields) {
    const bool wide = image.Layout == SubpictureLayout::EightBit;
    const std::size_t offsetBytes = wide ? 4 : 2;
    const auto offsetAt = [&](std::size_t at) -> std::size_t { return wide ? be32(unit + at) : be16(unit + at); };
    const std::size_t headerBytes = wide ? 10 : 4;

    // The link to the first sequence follows the size field: at byte 2 after a 16-bit size, at
    // byte 6 after two zero bytes and a 32-bit size. It is read before any comparison with size,
    // so the unit must hold at least its header.
    std::size_t at = offsetAt(wide ? 6 : 2);
    bool started = false;
    bool areaSet = false;
    bool fieldsSet = false;
    bool contrastSet = false;
    // Reaching the limit is not a fault: the walk ends and what was read so far is judged below.
    for (int count = 0; count < MaxSequences; ++count) {
        // The delay and the link must both fit before either is read: 4 bytes in a 2-bit unit, 6
        // in an 8-bit one.
        if (at < headerBytes || at + 2 + offsetBytes > size) return "a control sequence lies outside the unit";
        const std::uint32_t delay = be16(unit + at) * SubpictureDelayTicks;
        const std::size_t next = offsetAt(at + 2);
        std::size_t pos = at + 2 + offsetBytes;
        bool ended = false;
        // A sequence that runs to the end of the unit without an end code is accepted.
        while (pos < size && !ended) {
            const std::uint8_t code = unit[pos++];
            if (code == End) {
                ended = true;
                break;
            }
            std::size_t arguments = 0;
            if (code == ChangeColourContrast && !wide) {
                if (pos + 2 > size) return "a control sequence lies outside the unit";
                arguments = be16(unit + pos); // counts its own two bytes
            } else if (const CommandInfo* info = findCommand(image.Layout, code)) {
                arguments = info->ArgumentBytes;
            } else {
                // Only this sequence is given up; the walk goes on with the next one through its
                // link.
                break; // a command of unknown length: the rest of this sequence cannot be read
            }
            // This one check covers every read through arg below, so an entry in the command
            // tables must not be smaller than what its case reads.
            if (pos + arguments > size) return "a control sequence lies outside the unit";
            const std::uint8_t* arg = unit + pos;
            switch (code) {
            case ForcedStart:
            case Start:
                // Only the first start counts, so a later one changes neither the time nor the
                // forced flag.
                if (!started) {
                    started = true;
                    image.Forced = code == ForcedStart;
                    image.StartTicks = delay;
                }
                break;
            case Stop:
                // A stop ahead of the start is ignored, and of those after it the first one holds.
                if (started && !image.StopTicks) image.StopTicks = delay;
                break;
            case SetColour:
            // The bytes 0x12 0x34 give {4, 3, 2, 1} for the pixel values 0 to 3.
            case SetContrast: {
                // Nibbles in the order of the pixel values 3, 2, 1, 0.
                auto& target = code == SetColour ? image.Clut : image.Contrast;
                // The first contrast is kept, so a fade in later sequences does not alter the
                // image; colours have no such guard and the last ones stay.
                if (code == SetContrast && contrastSet) break;
                contrastSet = contrastSet || code == SetContrast;
                target = {static_cast<std::uint8_t>(arg[1] & 0xF), static_cast<std::uint8_t>(arg[1] >> 4),
                          static_cast<std::uint8_t>(arg[0] & 0xF), static_cast<std::uint8_t>(arg[0] >> 4)};
                break;
            }
            case SetArea:
            case HdArea:
                if (!areaSet) {
                    areaSet = true;
                    // Two 12-bit numbers share three bytes: 0x00 0x02 0xCF gives x1 = 0 and x2 =
                    // 0x2CF = 719. Both ends are inclusive, hence a width of 719 - 0 + 1 = 720.
                    const int x1 = static_cast<int>(arg[0] << 4 | arg[1] >> 4);
                    const int x2 = static_cast<int>((arg[1] & 0xF) << 8 | arg[2]);
                    const int y1 = static_cast<int>(arg[3] << 4 | arg[4] >> 4);
                    const int y2 = static_cast<int>((arg[4] & 0xF) << 8 | arg[5]);
                    if (x2 < x1 || y2 < y1) return "the display area is empty";
                    if (x2 - x1 + 1 > MaxScreenWidth || y2 - y1 + 1 > MaxScreenHeight)
                        return "the display area (" + std::to_string(x2 - x1 + 1) + "x" + std::to_string(y2 - y1 + 1) +
                               ") is larger than a " + std::to_string(MaxScreenWidth) + "x" +
                               std::to_string(MaxScreenHeight) + " screen";
                    image.X = x1;
                    image.Y = y1;
                    image.Width = x2 - x1 + 1;
                    image.Height = y2 - y1 + 1;
                }
                break;
            case SetFieldOffsets:
            case HdFieldOffsets:
                if (!fieldsSet) {
                    fieldsSet = true;
                    // Stored as read; the range check comes after the walk.
                    fields.Top = wide ? be32(arg) : be16(arg);
                    fields.Bottom = wide ? be32(arg + 4) : be16(arg + 2);
                }
                break;
            case HdPalette:
                // Sets only the colour of each entry. Opacity comes from the contrast command, so
                // the two may arrive in either order.
                for (std::size_t i = 0; i < 256; ++i) {
                    image.Palette[i].Y = arg[3 * i];
                    image.Palette[i].Cr = arg[3 * i + 1];
                    image.Palette[i].Cb = arg[3 * i + 2];
                }
                break;
            case HdContrast:
                // The table in effect when the display starts; later ones fade it.
                if (contrastSet) break;
                contrastSet = true;
                for (std::size_t i = 0; i < 256; ++i)
                    image.Palette[i].Alpha = hdOpacity(arg[i]);
                break;
            // Reached by ChangeColourContrast, whose arguments are skipped without effect.
            default: break;
            }
            pos += arguments;
        }
        if (next == at) break; // the last sequence points at itself
        // Not a fault either: the sequences read so far still count. Links followed therefore only
        // ever lead forward.
        if (next < at) break;  // a chain that turns back would loop
        at = next;
    }
    // Start, area and field offsets are required. Without a stop, StopTicks stays empty, and
    // missing colours or contrast leave the image's values as they were.
    if (!started) return "no control sequence starts the display";
    if (!areaSet) return "the unit sets no display area";
    if (!fieldsSet) return "the unit gives no pixel data offsets";
    const std::size_t firstPixel = headerBytes;
    // Checks only where each field begins, which must be past the header and inside the unit;
    // whether the data suffices for all lines shows when the runs are read.
    if (fields.Top < firstPixel || fields.Top >= size || fields.Bottom < firstPixel || fields.Bottom >= size)
        return "a pixel data offset points outside the unit";
    return {};
}

} // namespace korvath
