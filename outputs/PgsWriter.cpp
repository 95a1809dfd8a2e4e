#include "PgsWriter.h"

#include "SubpictureColours.h"

#include <algorithm>

namespace korvath {

namespace {

enum SegmentType : std::uint8_t { Palette = 0x14, Object = 0x15, Composition = 0x16, Window = 0x17, End = 0x80 };
constexpr std::uint8_t FrameRate23976 = 0x10; // readers ignore it
constexpr std::uint8_t EpochStart = 0x80;
constexpr std::uint8_t ForcedObject = 0x40;
constexpr std::uint8_t FirstInSequence = 0x80, LastInSequence = 0x40;
// A segment's payload length is 16 bits.
constexpr std::size_t MaxPayload = 0xFFFF;
// PGS decoders take entry 255 as transparent whatever the palette says.
constexpr int TransparentEntry = 255;

void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void putRun(std::vector<std::uint8_t>& out, int length, std::uint8_t colour) {
    while (length > 0) {
        const int run = std::min(length, 0x3FFF);
        length -= run;
        if (colour != 0 && run <= 2) {
            out.insert(out.end(), static_cast<std::size_t>(run), colour);
            continue;
        }
        out.push_back(0);
        const std::uint8_t flags = static_cast<std::uint8_t>((colour != 0 ? 0x80 : 0) | (run >= 64 ? 0x40 : 0));
        if (run >= 64) put16(out, static_cast<unsigned>(flags << 8 | run));
        else out.push_back(static_cast<std::uint8_t>(flags | run));
        if (colour != 0) out.push_back(colour);
    }
}

// The pixels with a visible entry 255 moved to an entry the bitmap leaves unused (or the
// nearest colour when it uses all of them).
std::vector<std::uint8_t> withoutEntry255(const std::vector<std::uint8_t>& pixels, std::array<Rgba, 256>& palette) {
    std::array<bool, 256> used{};
    for (const std::uint8_t p : pixels) used[p] = true;
    if (!used[TransparentEntry] || palette[TransparentEntry].A == 0) return pixels;
    int target = -1;
    for (int i = 0; i < TransparentEntry && target < 0; ++i)
        if (!used[static_cast<std::size_t>(i)]) target = i;
    if (target < 0) {
        const Rgba& lost = palette[TransparentEntry];
        int best = 1 << 30;
        for (int i = 0; i < TransparentEntry; ++i) {
            const Rgba& c = palette[static_cast<std::size_t>(i)];
            const int d = std::abs(c.R - lost.R) + std::abs(c.G - lost.G) + std::abs(c.B - lost.B) + std::abs(c.A - lost.A);
            if (d < best) best = d, target = i;
        }
    } else {
        palette[static_cast<std::size_t>(target)] = palette[TransparentEntry];
    }
    std::vector<std::uint8_t> moved = pixels;
    for (std::uint8_t& p : moved)
        if (p == TransparentEntry) p = static_cast<std::uint8_t>(target);
    return moved;
}

} // namespace

std::vector<std::uint8_t> encodePgsRle(const std::uint8_t* pixels, int width, int height) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* line = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width;) {
            int run = 1;
            while (x + run < width && line[x + run] == line[x]) ++run;
            putRun(out, run, line[x]);
            x += run;
        }
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

void PgsWriter::segment(std::uint8_t type, std::uint32_t pts, const std::vector<std::uint8_t>& payload) {
    std::uint8_t header[13] = {'P', 'G',
                               static_cast<std::uint8_t>(pts >> 24), static_cast<std::uint8_t>(pts >> 16),
                               static_cast<std::uint8_t>(pts >> 8), static_cast<std::uint8_t>(pts),
                               0, 0, 0, 0, type,
                               static_cast<std::uint8_t>(payload.size() >> 8), static_cast<std::uint8_t>(payload.size())};
    Out.write(header, sizeof header);
    if (!payload.empty()) Out.write(payload.data(), payload.size());
}

void PgsWriter::clear(std::uint32_t pts) {
    Segment.clear();
    put16(Segment, CanvasWidth);
    put16(Segment, CanvasHeight);
    Segment.push_back(FrameRate23976);
    put16(Segment, CompositionNumber++);
    Segment.insert(Segment.end(), {0 /* normal */, 0, 0, 0 /* no objects */});
    segment(SegmentType::Composition, pts, Segment);
    segment(SegmentType::End, pts, {});
}

std::string PgsWriter::show(const SubpictureImage& image, std::uint32_t start, std::optional<std::uint32_t> stop) {
    if (image.Width > CanvasWidth || image.Height > CanvasHeight || image.X + image.Width > CanvasWidth ||
        image.Y + image.Height > CanvasHeight)
        return "its area does not fit the 1920x1080 screen";
    // A subtitle still on screen is replaced by this one: its clearing set would come too late.
    if (PendingClear && *PendingClear <= start) clear(*PendingClear);
    PendingClear.reset();

    std::array<Rgba, 256> palette = rgbaPalette(image);
    const std::vector<std::uint8_t> pixels = withoutEntry255(image.Pixels, palette);

    Segment.clear();
    put16(Segment, CanvasWidth);
    put16(Segment, CanvasHeight);
    Segment.push_back(FrameRate23976);
    put16(Segment, CompositionNumber++);
    Segment.insert(Segment.end(), {EpochStart, 0 /* no palette update */, 0 /* palette id */, 1 /* object */});
    put16(Segment, 0); // object id
    Segment.push_back(0); // window id
    Segment.push_back(image.Forced ? ForcedObject : 0);
    put16(Segment, static_cast<unsigned>(image.X));
    put16(Segment, static_cast<unsigned>(image.Y));
    segment(SegmentType::Composition, start, Segment);

    Segment.assign({1, 0}); // one window, id 0
    put16(Segment, static_cast<unsigned>(image.X));
    put16(Segment, static_cast<unsigned>(image.Y));
    put16(Segment, static_cast<unsigned>(image.Width));
    put16(Segment, static_cast<unsigned>(image.Height));
    segment(SegmentType::Window, start, Segment);

    // Every entry but 255 is listed, the clear ones too: nothing is left to a decoder's memory.
    // PGS on a 1080-line screen is read as BT.709.
    Segment.assign({0, 0}); // palette id, version
    for (int i = 0; i < TransparentEntry; ++i) {
        const Rgba& c = palette[static_cast<std::size_t>(i)];
        const YCbCr ycc = yCbCrOf(c, ColourMatrix::Bt709);
        Segment.insert(Segment.end(), {static_cast<std::uint8_t>(i), ycc.Y, ycc.Cr, ycc.Cb, c.A});
    }
    segment(SegmentType::Palette, start, Segment);

    // The object, split over as many segments as its size needs.
    const std::vector<std::uint8_t> rle = encodePgsRle(pixels.data(), image.Width, image.Height);
    const std::size_t objectLength = rle.size() + 4;
    std::size_t at = 0;
    bool first = true;
    do {
        Segment.clear();
        put16(Segment, 0); // object id
        Segment.push_back(0); // version
        const std::size_t room = MaxPayload - (first ? 11 : 4);
        const std::size_t take = std::min(room, rle.size() - at);
        const bool last = at + take == rle.size();
        Segment.push_back(static_cast<std::uint8_t>((first ? FirstInSequence : 0) | (last ? LastInSequence : 0)));
        if (first) {
            Segment.insert(Segment.end(), {static_cast<std::uint8_t>(objectLength >> 16),
                                           static_cast<std::uint8_t>(objectLength >> 8),
                                           static_cast<std::uint8_t>(objectLength)});
            put16(Segment, static_cast<unsigned>(image.Width));
            put16(Segment, static_cast<unsigned>(image.Height));
        }
        Segment.insert(Segment.end(), rle.begin() + static_cast<std::ptrdiff_t>(at),
                       rle.begin() + static_cast<std::ptrdiff_t>(at + take));
        segment(SegmentType::Object, start, Segment);
        at += take;
        first = false;
    } while (at < rle.size());
    segment(SegmentType::End, start, {});
    PendingClear = stop;
    return {};
}

void PgsWriter::finish() {
    if (PendingClear) clear(*PendingClear);
    PendingClear.reset();
}

} // namespace korvath
