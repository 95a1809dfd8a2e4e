#include "PgsWriter.h"

#include "SubpictureColours.h"
#include "SubpictureMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

// Writes one run at out and returns the end. Up to 0x3FFF pixels it writes 4 bytes whatever the
// form and moves on by the form's length, which spares the converter's hot loop its branches;
// longer runs (wider than any screen) take one code per 0x3FFF pixels.
std::uint8_t* putLongRun(std::uint8_t* out, int length, std::uint8_t colour);

inline std::uint8_t* putRun(std::uint8_t* out, int length, std::uint8_t colour) {
    const bool coloured = colour != 0;
    if (length <= 0x3FFF) {
        if (coloured && length <= 2) {
            out[0] = colour;
            out[1] = colour;
            return out + length;
        }
        const bool wide = length >= 64;
        const auto flags = static_cast<unsigned>((coloured ? 0x80 : 0) | (wide ? 0x40 : 0));
        out[0] = 0;
        out[1] = static_cast<std::uint8_t>(flags | static_cast<unsigned>(wide ? length >> 8 : length));
        out[2] = wide ? static_cast<std::uint8_t>(length) : colour;
        out[3] = colour;
        return out + 2 + static_cast<int>(wide) + static_cast<int>(coloured);
    }
    return putLongRun(out, length, colour);
}

std::uint8_t* putLongRun(std::uint8_t* out, int length, std::uint8_t colour) {
    while (length > 0) {
        const int run = std::min(length, 0x3FFF);
        length -= run;
        out = putRun(out, run, colour);
    }
    return out;
}

// The lines' codes from at on; Mapped: the pixel values go through entry first.
template <bool Mapped>
std::uint8_t* encodeLines(const SubpictureRuns& runs, const std::array<std::uint8_t, 256>& entry, std::uint8_t* at) {
    const auto written = [&entry](const SubpictureRun& run) { return Mapped ? entry[run.Colour] : run.Colour; };
    for (const SubpictureRuns::Line& line : runs.Lines) {
        const SubpictureRun* run = runs.Runs.data() + line.First;
        const SubpictureRun* const end = runs.Runs.data() + line.End;
        while (run < end) {
            const std::uint8_t colour = written(*run);
            int length = run->Length;
            for (++run; run < end && written(*run) == colour; ++run) length += run->Length;
            at = putRun(at, length, colour);
        }
        *at++ = 0;
        *at++ = 0;
    }
    return at;
}

// The PGS code of the runs, line by line, each pixel value written as entry[value] (entry moves
// at most value 255), into out from its start (grown when too small; never shrunk, so it is
// reused without clearing). Neighbouring runs of one colour become one run, as in a bitmap.
// Returns the bytes written.
std::size_t encodeRuns(const SubpictureRuns& runs, std::size_t width, const std::array<std::uint8_t, 256>& entry,
                       std::vector<std::uint8_t>& out) {
    const std::size_t pixels = width * runs.Lines.size();
    const std::size_t bound = 4 * (runs.Runs.size() + pixels / 0x3FFF + 1) + 2 * runs.Lines.size();
    if (out.size() < bound) out.resize(bound);
    std::uint8_t* const begin = out.data();
    const bool mapped = entry[TransparentEntry] != TransparentEntry;
    std::uint8_t* const end = mapped ? encodeLines<true>(runs, entry, begin) : encodeLines<false>(runs, entry, begin);
    return static_cast<std::size_t>(end - begin);
}

// The runs of a bitmap, each as long as its colour lasts (split where a run's length field ends).
void pixelRuns(const std::uint8_t* pixels, int width, int height, SubpictureRuns& runs) {
    runs.Runs.clear();
    runs.Lines.clear();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* line = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        SubpictureRuns::Line& lineRuns = runs.Lines.emplace_back();
        lineRuns.First = static_cast<std::uint32_t>(runs.Runs.size());
        for (int x = 0; x < width;) {
            int run = 1;
            while (x + run < width && run < 0xFFFF && line[x + run] == line[x]) ++run;
            runs.Runs.push_back({static_cast<std::uint16_t>(run), line[x]});
            x += run;
        }
        lineRuns.End = static_cast<std::uint32_t>(runs.Runs.size());
    }
}

// The entry each pixel value is written as: a visible entry 255 is moved to an entry the bitmap
// leaves unused (or to the nearest colour when it uses all of them).
std::array<std::uint8_t, 256> entriesWithout255(const SubpictureRuns& runs, std::array<Rgba, 256>& palette) {
    std::array<std::uint8_t, 256> entry{};
    for (std::size_t i = 0; i < entry.size(); ++i) entry[i] = static_cast<std::uint8_t>(i);
    if (palette[TransparentEntry].A == 0) return entry;
    std::array<bool, 256> used{};
    for (const SubpictureRun& run : runs.Runs) used[run.Colour] = true;
    if (!used[TransparentEntry]) return entry;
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
    entry[TransparentEntry] = static_cast<std::uint8_t>(target);
    return entry;
}

} // namespace

void PgsWriter::trimScratch() {
    giveBackLargeScratch(Segment);
    giveBackLargeScratch(Rle);
    giveBackLargeScratch(PixelRuns.Runs);
    giveBackLargeScratch(PixelRuns.Bottom);
    giveBackLargeScratch(PixelRuns.Lines);
}

std::vector<std::uint8_t> encodePgsRle(const std::uint8_t* pixels, int width, int height) {
    SubpictureRuns runs;
    pixelRuns(pixels, width, height, runs);
    std::array<std::uint8_t, 256> entry{};
    for (std::size_t i = 0; i < entry.size(); ++i) entry[i] = static_cast<std::uint8_t>(i);
    std::vector<std::uint8_t> out;
    out.resize(encodeRuns(runs, static_cast<std::size_t>(std::max(width, 0)), entry, out));
    return out;
}

void PgsWriter::segmentHeader(std::uint8_t type, std::uint32_t pts, std::size_t payloadSize) {
    const std::uint8_t header[13] = {'P', 'G',
                                     static_cast<std::uint8_t>(pts >> 24), static_cast<std::uint8_t>(pts >> 16),
                                     static_cast<std::uint8_t>(pts >> 8), static_cast<std::uint8_t>(pts),
                                     0, 0, 0, 0, type,
                                     static_cast<std::uint8_t>(payloadSize >> 8), static_cast<std::uint8_t>(payloadSize)};
    Out.write(header, sizeof header);
}

void PgsWriter::segment(std::uint8_t type, std::uint32_t pts, const std::vector<std::uint8_t>& payload) {
    segmentHeader(type, pts, payload.size());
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
    pixelRuns(image.Pixels.data(), image.Width, image.Height, PixelRuns);
    return show(image, PixelRuns, start, stop);
}

const std::array<Rgba, 256>& PgsWriter::rgbaOf(const SubpictureImage& image) {
    if (image.Layout != SubpictureLayout::EightBit) {
        RgbaFrom.reset();
        Rgba8 = rgbaPalette(image);
    } else if (!RgbaFrom || std::memcmp(RgbaFrom->data(), image.Palette.data(), sizeof image.Palette) != 0) {
        Rgba8 = rgbaPalette(image);
        RgbaFrom = image.Palette;
    }
    return Rgba8;
}

const std::vector<std::uint8_t>& PgsWriter::paletteSegment(const std::array<Rgba, 256>& palette) {
    // Every entry but 255 is listed, the clear ones too: nothing is left to a decoder's memory.
    // PGS on a 1080-line screen is read as BT.709. Only the entries that differ from the last
    // palette's are converted again (moving entry 255 changes one).
    constexpr std::size_t EntryBytes = 5;
    PaletteBytes.resize(2 + EntryBytes * TransparentEntry);
    PaletteBytes[0] = 0; // palette id
    PaletteBytes[1] = 0; // version
    for (std::size_t i = 0; i < TransparentEntry; ++i) {
        const Rgba& c = palette[i];
        if (PaletteFrom && (*PaletteFrom)[i] == c) continue;
        const YCbCr ycc = yCbCrOf(c, ColourMatrix::Bt709);
        std::uint8_t* entry = PaletteBytes.data() + 2 + EntryBytes * i;
        entry[0] = static_cast<std::uint8_t>(i);
        entry[1] = ycc.Y;
        entry[2] = ycc.Cr;
        entry[3] = ycc.Cb;
        entry[4] = c.A;
    }
    PaletteFrom = palette;
    return PaletteBytes;
}

std::string PgsWriter::show(const SubpictureImage& image, const SubpictureRuns& runs, std::uint32_t start,
                            std::optional<std::uint32_t> stop) {
    if (image.Width > CanvasWidth || image.Height > CanvasHeight || image.X + image.Width > CanvasWidth ||
        image.Y + image.Height > CanvasHeight)
        return "its area does not fit the 1920x1080 screen";
    // A subtitle still on screen is replaced by this one: its clearing set would come too late.
    if (PendingClear && *PendingClear <= start) clear(*PendingClear);
    PendingClear.reset();

    std::array<Rgba, 256> palette = rgbaOf(image);
    const std::array<std::uint8_t, 256> entry = entriesWithout255(runs, palette);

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

    segment(SegmentType::Palette, start, paletteSegment(palette));

    // The object, split over as many segments as its size needs.
    const std::size_t rleSize = encodeRuns(runs, static_cast<std::size_t>(image.Width), entry, Rle);
    const std::size_t objectLength = rleSize + 4;
    std::size_t at = 0;
    bool first = true;
    do {
        Segment.clear();
        put16(Segment, 0); // object id
        Segment.push_back(0); // version
        const std::size_t room = MaxPayload - (first ? 11 : 4);
        const std::size_t take = std::min(room, rleSize - at);
        const bool last = at + take == rleSize;
        Segment.push_back(static_cast<std::uint8_t>((first ? FirstInSequence : 0) | (last ? LastInSequence : 0)));
        if (first) {
            Segment.insert(Segment.end(), {static_cast<std::uint8_t>(objectLength >> 16),
                                           static_cast<std::uint8_t>(objectLength >> 8),
                                           static_cast<std::uint8_t>(objectLength)});
            put16(Segment, static_cast<unsigned>(image.Width));
            put16(Segment, static_cast<unsigned>(image.Height));
        }
        segmentHeader(SegmentType::Object, start, Segment.size() + take);
        Out.write(Segment.data(), Segment.size());
        if (take > 0) Out.write(Rle.data() + at, take);
        at += take;
        first = false;
    } while (at < rleSize);
    segment(SegmentType::End, start, {});
    PendingClear = stop;
    return {};
}

void PgsWriter::finish() {
    if (PendingClear) clear(*PendingClear);
    PendingClear.reset();
}

} // namespace korvath
