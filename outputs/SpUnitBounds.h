#pragma once
// Where the subpicture units of one stream begin in its payload, followed across packets by each
// unit's own size, so a record header goes where a unit begins and nowhere else. A packet's PTS
// belongs to the first unit that begins in it: a unit spread over packets that each carry a PTS
// stays whole, at its first; a unit that begins in a packet whose PTS went to an earlier unit, or
// that had none, gets no header of its own. A size that cannot be, or a first control sequence
// outside the unit, leaves the boundaries unknown: the next packet with a PTS is taken to begin a
// unit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace korvath {

class SpUnitBounds {
public:
    // The next n bytes of the stream's payload. timed: their packet's PTS has not gone to a unit
    // yet. Returns where in them the record header for that PTS goes, if a unit begins there.
    std::optional<std::size_t> headerAt(const std::uint8_t* data, std::size_t n, bool timed);

private:
    std::size_t UnitBytesLeft = 0;       // of the unit being passed; 0: a unit begins next
    std::array<std::uint8_t, 10> Head{}; // the first bytes of a unit, until its size and first control sequence are known
    std::size_t HeadBytes = 0;
    bool Lost = false;
};

} // namespace korvath
