#pragma once
// Time on a program stream's 90 kHz clock. A time stamp is kept as its low 32 bits (Pts32), so
// the distance between two is taken modulo 2^32 and read as signed: a stream may start before
// another, and a time line may wrap. A distance is Ticks; it becomes milliseconds one way only.

#include <cmath>
#include <cstdint>
#include <optional>

namespace korvath {

// The program clock's rate, in ticks a second.
inline constexpr std::int64_t TicksPerSecond = 90000;
inline constexpr std::int64_t TicksPerMs = TicksPerSecond / 1000;

// A signed distance on the 90 kHz clock.
class Ticks {
public:
    constexpr Ticks() = default;
    constexpr explicit Ticks(std::int64_t count) : Count(count) {}

    constexpr std::int64_t count() const { return Count; }
    constexpr double seconds() const { return static_cast<double>(Count) / TicksPerSecond; }
    constexpr double exactMs() const { return static_cast<double>(Count) / TicksPerMs; }
    // Whole milliseconds, halves away from zero: the rounding mkvmerge's --sync and the reports use.
    constexpr std::int64_t wholeMs() const {
        const std::int64_t magnitude = ((Count < 0 ? -Count : Count) + TicksPerMs / 2) / TicksPerMs;
        return Count < 0 ? -magnitude : magnitude;
    }
    // Whole milliseconds, the rest dropped: the subtitle files' clocks (VobSub's index, the pictures' list).
    constexpr std::int64_t truncatedMs() const { return Count / TicksPerMs; }
    static constexpr Ticks fromMs(std::int64_t ms) { return Ticks(ms * TicksPerMs); }
    static constexpr Ticks fromSeconds(double seconds) {
        return Ticks(static_cast<std::int64_t>(seconds * TicksPerSecond + (seconds < 0 ? -0.5 : 0.5)));
    }

    constexpr Ticks operator-() const { return Ticks(-Count); }
    constexpr Ticks operator+(Ticks other) const { return Ticks(Count + other.Count); }
    constexpr Ticks operator-(Ticks other) const { return Ticks(Count - other.Count); }
    constexpr Ticks& operator+=(Ticks other) {
        Count += other.Count;
        return *this;
    }
    constexpr Ticks& operator-=(Ticks other) {
        Count -= other.Count;
        return *this;
    }
    constexpr auto operator<=>(const Ticks&) const = default;

private:
    std::int64_t Count = 0;
};

// A length that keeps fractions of a tick (frames at 24000/1001 a second), in milliseconds: as
// they are, and rounded as Ticks::wholeMs is.
constexpr double exactMs(double ticks) { return ticks / TicksPerMs; }
inline std::int64_t wholeMs(double ticks) { return std::llround(exactMs(ticks)); }

// A time stamp as a packet header carries it, its low 32 bits.
class Pts32 {
public:
    constexpr Pts32() = default;
    constexpr explicit Pts32(std::uint32_t value) : Value(value) {}

    constexpr std::uint32_t value() const { return Value; }
    // The signed distance from `earlier` to this one, modulo 2^32.
    constexpr Ticks since(Pts32 earlier) const {
        return Ticks(static_cast<std::int32_t>(Value - earlier.Value));
    }
    constexpr Ticks operator-(Pts32 earlier) const { return since(earlier); }
    constexpr Pts32 operator+(Ticks distance) const {
        return Pts32(Value + static_cast<std::uint32_t>(distance.count()));
    }
    constexpr auto operator<=>(const Pts32&) const = default;

private:
    std::uint32_t Value = 0;
};

// The packet's time stamps where it carries them.
struct PacketTimes {
    std::optional<Pts32> Pts;
    std::optional<Pts32> Dts;
};

} // namespace korvath
