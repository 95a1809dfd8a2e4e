/*
 * Codes 8-bit pixels as run-length bits and wraps them in a subpicture unit with its display
 * control sequences. The bitmap overload splits the picture into even and odd lines, codes them
 * through encodeHdLine and HdRleWriter, and hands both fields to the other overload, which also
 * takes fields coded by hand. That one appends the fields and control sequences behind a blank
 * header, then patches in the size and control offset once they are known. Multi-byte numbers go
 * out high byte first.
 */
#include "HdSpuBuilder.h"

#include <stdexcept>

namespace korvath::test {

namespace {

void push16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}
void push32(Bytes& out, std::uint32_t value) {
    push16(out, value >> 16);
    push16(out, value & 0xFFFF);
}
void put32(Bytes& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Coded lines end on a byte boundary, so they can be joined as they are. A bitmap one line high
// gives an empty second field.
Bytes encodeField(const HdSpuBitmap& bitmap, int firstLine) {
    Bytes field;
    for (int y = firstLine; y < bitmap.Height; y += 2) {
        const Bytes line = encodeHdLine(&bitmap.Pixels[static_cast<std::size_t>(y * bitmap.Width)], bitmap.Width);
        field.insert(field.end(), line.begin(), line.end());
    }
    return field;
}

} // namespace

std::array<std::array<std::uint8_t, 3>, 256> HdSpuDisplay::greyRamp() {
    std::array<std::array<std::uint8_t, 3>, 256> palette{};
    for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(16 + i * 219 / 255), 128, 128};
    return palette;
}

std::array<std::uint8_t, 256> HdSpuDisplay::entryZeroClear() {
    std::array<std::uint8_t, 256> contrast{};
    contrast[0] = 0xFF;
    return contrast;
}

void HdRleWriter::bits(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        // Used is 8 both when the last byte is full and when Out is still empty, so the next bit
        // opens a zeroed byte and only ones need setting.
        if (Used == 8) {
            Out.push_back(0);
            Used = 0;
        }
        if ((value >> i) & 1) Out.back() |= static_cast<std::uint8_t>(0x80 >> Used);
        ++Used;
    }
}

void HdRleWriter::colour(std::uint8_t colour) {
    if (colour < 4) bits(std::uint32_t{colour}, 3); // C = 0, then 2 bits
    else bits(0x100u | colour, 9);                   // C = 1, then 8 bits
}

void HdRleWriter::pixel(std::uint8_t c) {
    bits(0, 1);
    colour(c);
}

void HdRleWriter::run(int length, std::uint8_t c) {
    bits(1, 1);
    colour(c);
    // Lengths 10 to 136 take the long form, where 136 gives 0xFF. A 9 written that way would be
    // 0x80, the very bits fill writes, so 9 must stay in the short form.
    if (length <= 9) bits(static_cast<std::uint32_t>(length - 2), 4); // L = 0, 3 bits
    else bits(0x80u | static_cast<std::uint32_t>(length - 9), 8);   // L = 1, 7 bits
}

void HdRleWriter::fill(std::uint8_t c) {
    bits(1, 1);
    colour(c);
    bits(0x80, 8);
}

void HdRleWriter::endLine() { Used = 8; }

Bytes encodeHdLine(const std::uint8_t* pixels, int width) {
    HdRleWriter out;
    for (int x = 0; x < width;) {
        int length = 1;
        while (x + length < width && pixels[x + length] == pixels[x]) ++length;
        const std::uint8_t c = pixels[x];
        x += length;
        // The fill code carries no length, so it fits only a run that reaches the line's end; a
        // shorter final run is coded like the others.
        if (x == width && length > 136) {
            out.fill(c);
            continue;
        }
        // x is already past the run, so length alone tracks what is left: 273 pixels go out as
        // 136, 135 and 2.
        while (length > 0) {
            // A piece never leaves a single pixel behind that could have joined it.
            int piece = length > 136 ? (length - 136 == 1 ? 135 : 136) : length;
            if (piece == 1) out.pixel(c);
            else out.run(piece, c);
            length -= piece;
        }
    }
    out.endLine();
    return out.take();
}

Bytes buildHdSubpictureUnit(const HdSpuBitmap& bitmap, const HdSpuDisplay& display) {
    if (bitmap.Width <= 0 || bitmap.Height <= 0 ||
        bitmap.Pixels.size() != static_cast<std::size_t>(bitmap.Width * bitmap.Height))
        throw std::invalid_argument("subpicture bitmap size does not match its pixels");
    return buildHdSubpictureUnit(bitmap.Width, bitmap.Height, encodeField(bitmap, 0), encodeField(bitmap, 1), display);
}

Bytes buildHdSubpictureUnit(int width, int height, const Bytes& top, const Bytes& bottom, const HdSpuDisplay& display) {
    Bytes unit(10, 0); // 0x0000, size and control offset patched below
    const std::size_t topField = unit.size();
    unit.insert(unit.end(), top.begin(), top.end());
    const std::size_t bottomField = unit.size();
    unit.insert(unit.end(), bottom.begin(), bottom.end());

    // The right and bottom edges are inclusive. Each pair of 12-bit values shares three bytes: X =
    // 0 with width 1920 gives x2 = 1919 (0x77F), stored as 00 07 7F.
    const int x2 = display.X + width - 1;
    const int y2 = display.Y + height - 1;
    Bytes show{static_cast<std::uint8_t>(display.Forced ? 0x00 : 0x01), 0x83};
    for (const auto& entry : display.Palette) show.insert(show.end(), entry.begin(), entry.end());
    show.push_back(0x84);
    show.insert(show.end(), display.Contrast.begin(), display.Contrast.end());
    show.insert(show.end(), {0x85, static_cast<std::uint8_t>(display.X >> 4),
                             static_cast<std::uint8_t>(((display.X & 0xF) << 4) | ((x2 >> 8) & 0xF)),
                             static_cast<std::uint8_t>(x2), static_cast<std::uint8_t>(display.Y >> 4),
                             static_cast<std::uint8_t>(((display.Y & 0xF) << 4) | ((y2 >> 8) & 0xF)),
                             static_cast<std::uint8_t>(y2), 0x86});
    push32(show, static_cast<std::uint32_t>(topField));
    push32(show, static_cast<std::uint32_t>(bottomField));
    show.push_back(0xFF);

    const std::size_t first = unit.size();
    const bool stops = display.StopDate.has_value();
    // The 6 bytes are the sequence's own date and next offset. With show at 1044 bytes, the second
    // sequence starts 1050 bytes after the first.
    const std::size_t second = first + 6 + show.size();
    push16(unit, display.StartDate);
    // Without a stop date this sequence is the last one, so it points at itself.
    push32(unit, static_cast<std::uint32_t>(stops ? second : first));
    unit.insert(unit.end(), show.begin(), show.end());
    if (stops) {
        push16(unit, *display.StopDate);
        push32(unit, static_cast<std::uint32_t>(second)); // the last sequence points at itself
        unit.insert(unit.end(), {0x02, 0xFF});
    }
    put32(unit, 2, static_cast<std::uint32_t>(unit.size()));
    put32(unit, 6, static_cast<std::uint32_t>(first));
    return unit;
}

} // namespace korvath::test
