/*
 * Turns subpicture payload into subtitle frames through two callbacks on the object itself. feed()
 * passes the bytes to Reader, which calls unit() for a whole unit; a 2-bit unit becomes a frame
 * there, while an 8-bit one goes to Pgs, whose output comes back through write() and is cut into
 * display sets. Both put frames into Out, which is set only while feed(), finish() or endPart()
 * runs.
 */
#include "SubpictureFrames.h"

#include "SpRecordWriter.h"

#include <algorithm>

namespace korvath::mux {

namespace {

// A PGS segment as PgsWriter writes it: "PG", PTS and DTS (4 bytes each), then type and size.
constexpr std::size_t TimeHeader = 10;
// 13 bytes: the time header, one byte of type and two of size.
constexpr std::size_t SegmentHeader = TimeHeader + 3;
constexpr std::uint8_t EndSegment = 0x80;

std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

} // namespace

SubpictureFrames::SubpictureFrames(SubpictureLayout layout) : Reader(*this), Pgs(*this), Layout(layout) {}

void SubpictureFrames::feed(const std::uint8_t* data, std::size_t size, const PacketTimes& times, std::vector<MuxFrame>& out) {
    Out = &out;
    // As the demux pass writes a subpicture output: a record header where a unit begins.
    const std::optional<std::size_t> at = Bounds.headerAt(data, size, times.Pts.has_value());
    if (at) {
        // Lets writeSpRecordHeader() write straight into Reader, as if the header had been in the
        // stream.
        struct Forward final : ByteSink {
            SpRecordReader& To;
            explicit Forward(SpRecordReader& to) : To(to) {}
            void write(const std::uint8_t* d, std::size_t n) override { To.feed(d, n); }
        } forward(Reader);
        // The bytes before the new unit still belong to the one before it, so they go in ahead of
        // the header.
        Reader.feed(data, *at);
        writeSpRecordHeader(forward, times.Pts->value());
        Reader.feed(data + *at, size - *at);
    } else {
        Reader.feed(data, size);
    }
    Out = nullptr;
}

void SubpictureFrames::finish(std::vector<MuxFrame>& out) {
    Out = &out;
    Reader.finish();
    // endPart() leaves this out, so Pgs carries its state over into the next part.
    if (Layout == SubpictureLayout::EightBit) Pgs.finish();
    Out = nullptr;
}

void SubpictureFrames::endPart(std::vector<MuxFrame>& out) {
    Out = &out;
    Reader.finish();
    Out = nullptr;
}

void SubpictureFrames::skipped(std::uint64_t, std::uint64_t, std::uint32_t, const std::string&) { ++Skipped; }

void SubpictureFrames::unit(const SpUnit& unit) {
    const std::optional<SubpictureUnitSize> kind = subpictureUnitSize(unit.Data, unit.Size);
    const bool twoBit = kind && kind->Layout == SubpictureLayout::TwoBit;
    // A 2-bit unit goes in as it is: its runs are only checked.
    std::string fault = decodeSubpictureRuns(unit.Data, unit.Size, Image, twoBit ? nullptr : &Runs);
    if (fault.empty() && Image.Layout != Layout) fault = "a unit of the other layout";
    // Called for a faulty unit too, without an image, so the times of later units still take
    // account of it.
    const std::optional<Pts32> timed = Times.next(unit.Pts, fault.empty() ? &Image : nullptr);
    if (fault.empty() && !timed) fault = "no time stamp";
    if (fault.empty() && Image.Layout == SubpictureLayout::EightBit) {
        const std::uint32_t pts = timed->value();
        std::optional<std::uint32_t> stop;
        // Start and stop both count from the unit's own time: pts 90000 with a stop of 45000 ends
        // at 135000. The 32-bit sum wraps as the time stamps do.
        if (Image.StopTicks) stop = pts + *Image.StopTicks;
        fault = Pgs.show(Image, Runs, pts + Image.StartTicks, stop);
    } else if (fault.empty()) {
        MuxFrame block;
        block.Data.assign(unit.Data, unit.Data + unit.Size);
        block.Times.Pts = *timed;
        if (Image.StopTicks) block.Duration = Ticks(*Image.StopTicks);
        Out->push_back(std::move(block));
    }
    if (!fault.empty()) ++Skipped;
}

// Pgs may split its output anywhere, so bytes gather in Segments until a segment is whole. Size
// bytes 01 2C mean 300, so 313 bytes are needed.
void SubpictureFrames::write(const std::uint8_t* data, std::size_t n) {
    Segments.insert(Segments.end(), data, data + n);
    std::size_t at = 0;
    while (Segments.size() - at >= SegmentHeader) {
        const std::uint8_t* segment = Segments.data() + at;
        const std::size_t size = SegmentHeader + (static_cast<std::size_t>(segment[11]) << 8 | segment[12]);
        if (Segments.size() - at < size) break;
        DisplaySet.insert(DisplaySet.end(), segment + TimeHeader, segment + size);
        // The end segment closes the set, and its time stamp becomes the block's.
        if (segment[TimeHeader] == EndSegment) {
            MuxFrame block;
            block.Data = std::move(DisplaySet);
            // A moved-from vector has no promised content, so it is cleared before the next set.
            DisplaySet.clear();
            block.Times.Pts = Pts32(be32(segment + 2));
            Out->push_back(std::move(block));
        }
        at += size;
    }
    // Drops only the whole segments; a partial one stays for the next call.
    Segments.erase(Segments.begin(), Segments.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace korvath::mux
