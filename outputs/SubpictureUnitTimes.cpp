/*
 * Carries the end of each unit forward in AfterLast to time the units without a stamp, so next
 * must be called once per unit, in stream order.
 */
#include "SubpictureUnitTimes.h"

namespace korvath {

namespace {

std::string units(int count) { return std::to_string(count) + (count == 1 ? " unit" : " units"); }

} // namespace

std::optional<Pts32> SubpictureUnitTimes::next(std::optional<Pts32> own, const SubpictureImage* image) {
    std::optional<Pts32> pts = own;
    if (!pts) {
        if (!AfterLast) {
            ++Untimed;
            return std::nullopt;
        }
        pts = AfterLast;
        ++Followed;
    }
    // After a unit stamped 90000 with StopTicks 180000, an unstamped one starts at 270000; a null
    // image adds 0, so the next would start at 90000 too.
    const std::uint32_t shown = image ? image->StopTicks.value_or(image->StartTicks) : 0;
    AfterLast = *pts + Ticks(shown);
    return pts;
}

std::vector<std::string> SubpictureUnitTimes::notes(const std::string& label) const {
    std::vector<std::string> lines;
    if (Followed > 0)
        lines.push_back(label + ": " + units(Followed) + " without a time stamp of " + (Followed == 1 ? "its" : "their") +
                        " own, shown when the unit before ends");
    if (Untimed > 0)
        lines.push_back(label + ": " + units(Untimed) + " before the stream's first time stamp, left out (no time to show " +
                        (Untimed == 1 ? "it" : "them") + " at)");
    return lines;
}

} // namespace korvath
