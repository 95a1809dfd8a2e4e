/*
 * Cuts a byte stream into units and hands each to the handler once it is complete. feed appends to
 * Buffer and process takes what it can, leaving an unfinished tail for the next call. Start and
 * Offset advance together through consume, so reported positions stay right when Buffer is
 * compacted. finish must follow the last feed, or a pending skip and the tail go unreported.
 */
#include "SpRecordReader.h"

#include "SpRecordWriter.h"
#include "SubpictureUnit.h"

#include <algorithm>

namespace korvath {

namespace {

bool isMarker(const std::uint8_t* p) { return p[0] == 'S' && p[1] == 'P'; }

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

} // namespace

void SpRecordReader::feed(const std::uint8_t* data, std::size_t n) {
    Buffer.insert(Buffer.end(), data, data + n);
    process();
    // Keep the buffer from growing with what was read.
    if (Start > 0 && Start >= Buffer.size() / 2) {
        // Waiting until half is read means an erase moves no more bytes than it drops: with 60 of
        // 100 read, 40 move.
        Buffer.erase(Buffer.begin(), Buffer.begin() + static_cast<std::ptrdiff_t>(Start));
        Start = 0;
    }
}

void SpRecordReader::consume(std::size_t n) {
    Start += n;
    Offset += n;
}

void SpRecordReader::reportSkip() {
    if (SkipBytes == 0) return;
    Handler.skipped(SkipFrom, SkipBytes, SkipPts, "no subpicture unit starts there");
    SkipBytes = 0;
}

// Damage: reading goes on at the next marker; the bytes passed over are reported once.
void SpRecordReader::skipToMarker(const std::uint8_t* p, std::size_t available) {
    // Only the first skip of a damaged stretch sets its start and time stamp; later ones add to
    // the count.
    if (SkipBytes == 0) {
        SkipFrom = Offset;
        SkipPts = Pts;
    }
    const std::uint8_t* next = p + 1;
    const std::uint8_t* end = p + available;
    while (next + 1 < end && !isMarker(next)) ++next;
    // Always passes at least one byte, as process calls this with two or more available, so its
    // loop cannot stall.
    if (next + 1 >= end) next = end - 1; // a last 'S' may start a marker
    const auto passed = static_cast<std::size_t>(next - p);
    SkipBytes += passed;
    consume(passed);
    InUnit = false;
}

void SpRecordReader::process() {
    for (;;) {
        const std::uint8_t* p = Buffer.data() + Start;
        const std::size_t available = Buffer.size() - Start;
        if (available < 2) return;
        // InUnit survives a return for more data, so the next feed resumes at the unit and does
        // not test its first bytes for a marker again.
        if (!InUnit) {
            if (isMarker(p)) {
                if (available < SpRecordHeaderSize) return;
                Pts = le32(p + 2);
                consume(SpRecordHeaderSize);
                InUnit = true;
                continue;
            }
            if (SkipBytes > 0) { // after damage, only a marker is trusted
                skipToMarker(p, available);
                continue;
            }
            Pts = 0; // a unit without a header of its own
            InUnit = true;
        }
        const std::optional<SubpictureUnitSize> size = subpictureUnitSize(p, available);
        // Too few bytes to tell the size: wait for more.
        if (!size) return;
        if (size->Size == 0 || size->Size > MaxUnitSize) {
            skipToMarker(p, available);
            continue;
        }
        if (available < size->Size) return;
        reportSkip();
        // Data points into Buffer, which later calls change, so a handler must copy what it wants
        // to keep. The skip is reported first to keep stream order.
        Handler.unit({Pts, p, size->Size, Offset});
        consume(size->Size);
        InUnit = false;
    }
}

void SpRecordReader::finish() {
    reportSkip();
    const std::size_t left = Buffer.size() - Start;
    if (left > 0) Handler.skipped(Offset, left, InUnit ? Pts : 0, "the last unit is cut short");
    consume(left);
    Buffer.clear();
    Start = 0;
    InUnit = false;
}

} // namespace korvath
