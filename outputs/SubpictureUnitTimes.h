#pragma once
// The time stamp of each unit of one subpicture stream, in order. A unit with a record header
// has the PTS of the packet it began in. One without (it began in a packet that had no PTS, or
// whose PTS went to a unit before it) follows the unit before it: it starts when that one stops,
// or at that one's start where no sequence stops it. A unit before the stream's first time stamp
// has no time at all: it is left out, and said so, rather than shown over the opening.

#include "SubpictureUnit.h"
#include "Ticks.h"

#include <optional>
#include <string>
#include <vector>

namespace korvath {

class SubpictureUnitTimes {
public:
    // The next unit's time stamp, from its own (if it has one) and its decoded form (null when
    // it could not be decoded). None: the unit has no time and is left out.
    std::optional<Pts32> next(std::optional<Pts32> own, const SubpictureImage* image);

    int followed() const { return Followed; }
    int untimed() const { return Untimed; }
    // One log line for each count that is not 0; label names the stream.
    std::vector<std::string> notes(const std::string& label) const;

private:
    std::optional<Pts32> AfterLast; // when the unit before ends
    int Followed = 0;
    int Untimed = 0;
};

} // namespace korvath
