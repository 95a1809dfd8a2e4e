#include "SpRecordReader.h"

#include "SpRecordWriter.h"
#include "SubpictureMemory.h"
#include "SubpictureUnit.h"

#include <algorithm>

namespace korvath {

namespace {

bool isMarker(const std::uint8_t* p) { return p[0] == 'S' && p[1] == 'P'; }

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// A buffer that held a large unit gives its memory back once it holds little again.
constexpr std::size_t KeepCapacityBelow = 1u << 20;

constexpr const char* NoUnitThere = "no subpicture unit starts there";

} // namespace

SpRecordReader::~SpRecordReader() { giveBackRoom(); }

void SpRecordReader::giveBackRoom() {
    SubpictureMemory::giveBack(Room);
    Room = 0;
}

void SpRecordReader::feed(const std::uint8_t* data, std::size_t n) {
    Buffer.insert(Buffer.end(), data, data + n);
    process();
    // Keep the buffer from growing with what was read.
    if (Start > 0 && Start >= Buffer.size() / 2) {
        Buffer.erase(Buffer.begin(), Buffer.begin() + static_cast<std::ptrdiff_t>(Start));
        Start = 0;
        if (Buffer.capacity() > KeepCapacityBelow && Buffer.size() < KeepCapacityBelow / 4) Buffer.shrink_to_fit();
    }
}

void SpRecordReader::consume(std::size_t n) {
    Start += n;
    Offset += n;
}

void SpRecordReader::reportSkip() {
    if (SkipBytes == 0) return;
    Handler.skipped(SkipFrom, SkipBytes, SkipPts, SkipWhy);
    SkipBytes = 0;
}

// Damage: reading goes on at the next marker; the bytes passed over are reported once.
void SpRecordReader::skipToMarker(const std::uint8_t* p, std::size_t available, const std::string& why) {
    if (SkipBytes > 0 && why != SkipWhy) reportSkip(); // each reason said of its own bytes
    if (SkipBytes == 0) {
        SkipFrom = Offset;
        SkipPts = Pts.value_or(Pts32{}).value();
        SkipWhy = why;
    }
    const std::uint8_t* next = p + 1;
    const std::uint8_t* end = p + available;
    while (next + 1 < end && !isMarker(next)) ++next;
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
        if (!InUnit) {
            if (isMarker(p)) {
                if (available < SpRecordHeaderSize) return;
                Pts = Pts32(le32(p + 2));
                consume(SpRecordHeaderSize);
                InUnit = true;
                continue;
            }
            if (SkipBytes > 0) { // after damage, only a marker is trusted
                skipToMarker(p, available, SkipWhy);
                continue;
            }
            Pts.reset(); // a unit without a header of its own
            InUnit = true;
        }
        const std::optional<SubpictureUnitSize> size = subpictureUnitSize(p, available);
        if (!size) return;
        if (size->Size == 0) {
            skipToMarker(p, available, NoUnitThere);
            continue;
        }
        if (size->Size > MaxSubpictureUnitSize) {
            skipToMarker(p, available,
                         "the unit claims " + std::to_string(size->Size) + " bytes, more than the " +
                             std::to_string(MaxSubpictureUnitSize) + " a " + std::to_string(MaxScreenWidth) + "x" +
                             std::to_string(MaxScreenHeight) + " screen can use");
            continue;
        }
        if (available < size->Size) {
            if (Room == 0 && !SubpictureMemory::take(size->Size)) {
                skipToMarker(p, available,
                             "the unit claims " + std::to_string(size->Size) + " bytes, more than is left of the " +
                                 std::to_string(SubpictureMemory::Limit >> 20) + " MiB the conversions of all streams hold");
                continue;
            }
            // Room for the unit and a packet after it, so the buffer does not grow to twice it.
            if (Room == 0) Buffer.reserve(Start + size->Size + (64u << 10));
            Room = size->Size;
            return;
        }
        reportSkip();
        Handler.unit({Pts, p, size->Size, Offset});
        giveBackRoom();
        consume(size->Size);
        InUnit = false;
    }
}

void SpRecordReader::finish() {
    giveBackRoom();
    reportSkip();
    const std::size_t left = Buffer.size() - Start;
    if (left > 0) Handler.skipped(Offset, left, InUnit ? Pts.value_or(Pts32{}).value() : 0, "the last unit is cut short");
    consume(left);
    Buffer.clear();
    Start = 0;
    InUnit = false;
}

} // namespace korvath
