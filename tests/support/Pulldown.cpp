/*
 * Rewrites MPEG-2 header bits in place so that a film-rate stream is flagged for 3:2 pulldown, and
 * retimes its access units to match. Both halves read the same four-entry cadence table: the byte
 * scan takes one entry per picture coding extension, while the retiming turns a time into a frame
 * number and that into the fields shown before it. They agree when film time zero belongs to the
 * first picture and pictures are coded in display order.
 */
#include "Pulldown.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace korvath::test {

namespace {

constexpr std::uint8_t SequenceHeader = 0xB3, Extension = 0xB5;
constexpr std::uint8_t SequenceExtension = 1, PictureCodingExtension = 8;
constexpr std::uint8_t FrameRate30000Over1001 = 4;

// Bit `bit` of the field that starts at `at`, counted from its first byte's top bit.
void setBit(Bytes& data, std::size_t at, int bit, bool on) {
    std::uint8_t& byte = data[at + static_cast<std::size_t>(bit / 8)];
    const auto mask = static_cast<std::uint8_t>(0x80 >> (bit % 8));
    byte = on ? byte | mask : byte & ~mask;
}

struct FieldOrder {
    bool TopFieldFirst;
    bool RepeatFirstField;
};
// Two, three, two, three fields: four frames shown as ten fields.
constexpr std::array<FieldOrder, 4> ThreeTwo{{{true, true}, {false, false}, {false, true}, {true, false}}};

constexpr double FilmFrameTicks = static_cast<double>(TicksPerSecond) * 1001 / 24000; // 3753.75
constexpr double FieldTicks = static_cast<double>(TicksPerSecond) * 1001 / 60000;     // 1501.5

constexpr std::int64_t fieldsOf(const FieldOrder& order) { return order.RepeatFirstField ? 3 : 2; }

// The fields shown before film frame `frame` (negative: before the first).
std::int64_t fieldsBefore(std::int64_t frame) {
    const auto cycle = static_cast<std::int64_t>(ThreeTwo.size());
    // Rounds towards minus infinity, which plain division would not, so the remainder stays 0 to
    // 3: frame -1 gives cycle -1 and remainder 3, hence -10 + 8 = -2 fields.
    const std::int64_t cycles = frame >= 0 ? frame / cycle : -((-frame + cycle - 1) / cycle);
    std::int64_t fields = 0, perCycle = 0;
    for (std::int64_t i = 0; i < cycle; ++i) {
        perCycle += fieldsOf(ThreeTwo[static_cast<std::size_t>(i)]);
        if (i < frame - cycles * cycle) fields += fieldsOf(ThreeTwo[static_cast<std::size_t>(i)]);
    }
    return cycles * perCycle + fields;
}

Ticks shownAt(Ticks film) {
    // Rounding to the nearest frame absorbs time stamps cut to whole ticks: 3754 / 3753.75 gives
    // frame 1, which follows three fields.
    const std::int64_t frame = std::llround(static_cast<double>(film.count()) / FilmFrameTicks);
    return Ticks(std::llround(static_cast<double>(fieldsBefore(frame)) * FieldTicks));
}

} // namespace

AccessUnits pulldownUnits(const AccessUnits& film) {
    AccessUnits shown = film;
    for (AccessUnit& unit : shown) {
        unit.Pts = shownAt(unit.Pts);
        unit.Dts = shownAt(unit.Dts);
    }
    return shown;
}

Bytes withPulldown(Bytes data) {
    bool sequence = false;
    std::size_t picture = 0;
    // The bound keeps body + 4 inside the data, the byte that holds bit 32 of a picture coding
    // extension.
    for (std::size_t at = 0; at + 8 < data.size(); ++at) {
        if (data[at] != 0 || data[at + 1] != 0 || data[at + 2] != 1) continue;
        const std::size_t body = at + 4;
        if (data[at + 3] == SequenceHeader) {
            // 12 bits width, 12 bits height, 4 bits aspect, then the frame rate code.
            data[body + 3] = static_cast<std::uint8_t>((data[body + 3] & 0xF0) | FrameRate30000Over1001);
            sequence = true;
        } else if (data[at + 3] == Extension && data[body] >> 4 == SequenceExtension) {
            // While this bit is set, repeat_first_field means whole repeated frames, not a
            // repeated field.
            setBit(data, body, 12, false); // progressive_sequence
        } else if (data[at + 3] == Extension && data[body] >> 4 == PictureCodingExtension) {
            const FieldOrder order = ThreeTwo[picture++ % ThreeTwo.size()];
            setBit(data, body, 24, order.TopFieldFirst);
            setBit(data, body, 30, order.RepeatFirstField);
            setBit(data, body, 32, true); // progressive_frame
        }
    }
    if (!sequence) throw std::runtime_error("no MPEG-2 sequence header to flag for pulldown");
    return data;
}

} // namespace korvath::test
