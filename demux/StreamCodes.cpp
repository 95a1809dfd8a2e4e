/*
 * Builds first-sight log text; slots count from 0, so 0xC3 gives 3.
 */
#include "StreamCodes.h"

namespace korvath {

std::string firstSightLine(const StreamCode& entry, std::uint8_t code) {
    return entry.SightText + std::to_string(entry.slotOf(code)) + " found!";
}

} // namespace korvath
