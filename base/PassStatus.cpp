/*
 * Turns pass states, kinds and progress into status texts; the enum values index the word tables,
 * so both must keep one order.
 */
#include "PassStatus.h"

namespace korvath {

const char* stateWord(PassState state) {
    constexpr const char* Words[] = {"Opening", "Reading", "Writing stream(s)", "Writing EVO...", "Ready"};
    return Words[static_cast<int>(state)];
}

const char* passVerb(PassKind kind) {
    constexpr const char* Verbs[] = {"Reading", "Demuxing", "Rebuilding", "Muxing"};
    return Verbs[static_cast<int>(kind)];
}

std::string progressLine(const PassProgress& progress, const Formatter& format) {
    constexpr std::uint64_t MiB = 1048576;
    // Whole-number division drops the fraction: position 13000000 is 12.4 MiB and shows as 12.
    return std::string(passVerb(progress.Kind)) + " " + progress.FileName + " " +
           std::to_string(progress.Position / MiB) + "/" + std::to_string(progress.Size / MiB) +
           " Mbytes, Remaining time: " + format.duration(progress.Remaining);
}

} // namespace korvath
