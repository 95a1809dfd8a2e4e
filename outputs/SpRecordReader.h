#pragma once
// Reads a stream of "SP" records back into subpicture units, fed in pieces of any size. Records
// have no length field: a reader steps from unit to unit by each unit's own size, so marker bytes
// inside pixel data are never taken for a header. A unit that follows another without a header of
// its own began in a packet without a PTS for it (SpUnitBounds): it has no time stamp here, and
// SubpictureUnitTimes gives it one.

#include "Ticks.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvath {

struct SpUnit {
    std::optional<Pts32> Pts; // none: the unit had no record header
    const std::uint8_t* Data = nullptr; // the whole unit
    std::size_t Size = 0;
    std::uint64_t Offset = 0; // of the unit in the record stream
};

class SpRecordHandler {
public:
    virtual ~SpRecordHandler() = default;
    virtual void unit(const SpUnit& unit) = 0;
    // Bytes that belong to no unit: a size that cannot be, or a unit cut short at the end.
    virtual void skipped(std::uint64_t offset, std::uint64_t bytes, std::uint32_t pts, const std::string& why) = 0;
};

// A unit claiming more than the largest a 1920x1080 screen can use (MaxSubpictureUnitSize) is
// taken as damage, not waited for; so is one that SubpictureMemory has no room for, which the
// reader takes before it waits for the unit's bytes.
class SpRecordReader {
public:
    explicit SpRecordReader(SpRecordHandler& handler) : Handler(handler) {}
    ~SpRecordReader();
    SpRecordReader(const SpRecordReader&) = delete;
    SpRecordReader& operator=(const SpRecordReader&) = delete;
    void feed(const std::uint8_t* data, std::size_t n);
    // The end of the stream: what is left is reported.
    void finish();

private:
    void process();
    void consume(std::size_t n);
    void reportSkip();
    void skipToMarker(const std::uint8_t* p, std::size_t available, const std::string& why);
    void giveBackRoom();

    SpRecordHandler& Handler;
    std::vector<std::uint8_t> Buffer;
    std::size_t Start = 0;     // first unread byte of Buffer
    std::uint64_t Offset = 0;  // stream offset of Buffer[Start]
    bool InUnit = false;       // a header has been read, its unit not yet
    std::optional<Pts32> Pts;
    std::uint64_t SkipFrom = 0;
    std::uint64_t SkipBytes = 0;
    std::uint32_t SkipPts = 0;
    std::string SkipWhy;
    std::size_t Room = 0; // taken from SubpictureMemory for the unit waited for
};

} // namespace korvath
