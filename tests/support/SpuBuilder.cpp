/*
 * Turns a bitmap of two-bit colours into a subpicture unit. Even and odd lines are coded apart,
 * each line through encodeSpuLine and the nibble writer, and joined into a top and a bottom field.
 * The second buildSubpictureUnit overload lays out header, fields and the show and hide sequences;
 * fields coded by hand enter there directly. Sizes and offsets are known only as the unit grows,
 * so the header is filled in last.
 */
#include "SpuBuilder.h"

#include <stdexcept>

namespace korvath::test {

namespace {

enum Command : std::uint8_t {
    ForcedStart = 0x00, Start = 0x01, Stop = 0x02, SetColour = 0x03, SetContrast = 0x04,
    SetArea = 0x05, SetFieldOffsets = 0x06, End = 0xFF,
};

// Collects 4-bit units; a line ends on a byte boundary.
class NibbleWriter {
public:
    void put(std::uint32_t value, int nibbles) {
        for (int i = nibbles - 1; i >= 0; --i) putNibble(static_cast<std::uint8_t>((value >> (4 * i)) & 0xF));
    }
    void align() {
        // A half-filled byte gets a zero low nibble; on a byte boundary nothing is added.
        if (Half) putNibble(0);
    }
    Bytes take() { return std::move(Out); }

private:
    void putNibble(std::uint8_t n) {
        // The first nibble of a byte goes into the high half, the second is merged into the low
        // half.
        if (Half) Out.back() |= n;
        else Out.push_back(static_cast<std::uint8_t>(n << 4));
        Half = !Half;
    }
    Bytes Out;
    bool Half = false;
};

// Expects a length of 1 to 255 and a colour of 0 to 3. Leading zero bits tell a reader how long
// the code is, so they must be written: 20 pixels of colour 1 give 81, put as the three nibbles
// 0x051.
void putRun(NibbleWriter& out, int length, std::uint8_t colour) {
    const std::uint32_t code = (static_cast<std::uint32_t>(length) << 2) | colour;
    if (length < 4) out.put(code, 1);
    else if (length < 16) out.put(code, 2);
    else if (length < 64) out.put(code, 3);
    else out.put(code, 4);
}

void put16(Bytes& out, std::size_t at, std::size_t value) {
    out[at] = static_cast<std::uint8_t>(value >> 8);
    out[at + 1] = static_cast<std::uint8_t>(value);
}

void push16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

Bytes encodeField(const SpuBitmap& bitmap, int firstLine) {
    Bytes field;
    // With a height of 1 the odd field has no lines and stays empty.
    for (int y = firstLine; y < bitmap.Height; y += 2) {
        const Bytes line = encodeSpuLine(&bitmap.Pixels[static_cast<std::size_t>(y * bitmap.Width)], bitmap.Width);
        field.insert(field.end(), line.begin(), line.end());
    }
    return field;
}

} // namespace

SpuBitmap SpuBitmap::pattern(int width, int height) {
    SpuBitmap bitmap{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), 0)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t colour = 0;
            // The frame is tested first, so it overrides the diagonal and the stripes where they
            // meet.
            if (y == 0 || y == height - 1 || x == 0 || x == width - 1) colour = 3;       // frame
            else if (x == y || x == y + 1) colour = 2;                                   // diagonal
            else if ((y / 4) % 3 == 1 && x > width / 3) colour = static_cast<std::uint8_t>(1 + (x / 7) % 2); // stripes
            bitmap.Pixels[static_cast<std::size_t>(y * width + x)] = colour;
        }
    }
    return bitmap;
}

Bytes encodeSpuLine(const std::uint8_t* pixels, int width) {
    NibbleWriter out;
    for (int x = 0; x < width;) {
        const std::uint8_t colour = pixels[x] & 3;
        int run = 1;
        while (x + run < width && pixels[x + run] == pixels[x]) ++run;
        // Only a run over 255 that reaches the line's end takes this form; shorter ones fit an
        // ordinary code.
        if (x + run == width && run > 255) {
            out.put(colour, 4); // 14 zero bits: the run goes to the end of the line
        } else {
            // A run of 600 inside a line becomes 255, 255 and 90.
            for (int left = run; left > 0; left -= 255) putRun(out, left > 255 ? 255 : left, colour);
        }
        x += run;
    }
    out.align();
    return out.take();
}

Bytes buildSubpictureUnit(const SpuBitmap& bitmap, const SpuDisplay& display) {
    // This has to come before the fields are coded, as they index Pixels by width and height
    // alone.
    if (bitmap.Width <= 0 || bitmap.Height <= 0 ||
        bitmap.Pixels.size() != static_cast<std::size_t>(bitmap.Width * bitmap.Height))
        throw std::invalid_argument("subpicture bitmap size does not match its pixels");
    return buildSubpictureUnit(bitmap.Width, bitmap.Height, encodeField(bitmap, 0), encodeField(bitmap, 1), display);
}

Bytes buildSubpictureUnit(int width, int height, const Bytes& top, const Bytes& bottom, const SpuDisplay& display) {
    Bytes unit(4, 0); // unit size and control-sequence offset, patched below
    const std::size_t topField = unit.size();
    unit.insert(unit.end(), top.begin(), top.end());
    const std::size_t bottomField = unit.size();
    unit.insert(unit.end(), bottom.begin(), bottom.end());

    const std::size_t firstSequence = unit.size();
    const int x2 = display.X + width - 1;
    const int y2 = display.Y + height - 1;
    // Colours and contrast go from index 3 down to 0, so the defaults give 0x32 0x10 and 0xFF
    // 0xF0. The area packs 12-bit first and last positions, both inclusive: X 0 and width 720 end
    // at 719, giving 00 02 CF.
    Bytes show{
        display.Forced ? ForcedStart : Start,
        SetColour,
        static_cast<std::uint8_t>((display.Colours[3] << 4) | (display.Colours[2] & 0xF)),
        static_cast<std::uint8_t>((display.Colours[1] << 4) | (display.Colours[0] & 0xF)),
        SetContrast,
        static_cast<std::uint8_t>((display.Contrast[3] << 4) | (display.Contrast[2] & 0xF)),
        static_cast<std::uint8_t>((display.Contrast[1] << 4) | (display.Contrast[0] & 0xF)),
        SetArea,
        static_cast<std::uint8_t>(display.X >> 4),
        static_cast<std::uint8_t>(((display.X & 0xF) << 4) | ((x2 >> 8) & 0xF)),
        static_cast<std::uint8_t>(x2),
        static_cast<std::uint8_t>(display.Y >> 4),
        static_cast<std::uint8_t>(((display.Y & 0xF) << 4) | ((y2 >> 8) & 0xF)),
        static_cast<std::uint8_t>(y2),
        SetFieldOffsets,
    };
    push16(show, static_cast<std::uint32_t>(topField));
    push16(show, static_cast<std::uint32_t>(bottomField));
    show.push_back(End);

    // The 4 is the date and link ahead of the commands; with 20 command bytes the second sequence
    // starts 24 after the first.
    const std::size_t secondSequence = firstSequence + 4 + show.size();
    push16(unit, display.StartDate);
    push16(unit, static_cast<std::uint32_t>(secondSequence));
    unit.insert(unit.end(), show.begin(), show.end());
    push16(unit, display.StopDate);
    push16(unit, static_cast<std::uint32_t>(secondSequence)); // the last sequence points at itself
    unit.push_back(Stop);
    unit.push_back(End);

    // Every offset in the unit is below its size, so this one check covers all the 16-bit fields.
    if (unit.size() > 0xFFFF) throw std::length_error("subpicture unit over 65535 bytes");
    put16(unit, 0, unit.size());
    put16(unit, 2, firstSequence);
    return unit;
}

} // namespace korvath::test
