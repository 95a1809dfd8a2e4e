#pragma once
// The status bar as values: the state word of panel 0 and the progress of a pass for panel 1.
// The texts are made from the values here and nowhere else; a front end with a richer status
// bar (the console's progress bar, the window's) draws from the values themselves.

#include "Formatter.h"

#include <cstdint>
#include <string>

namespace korvath {

enum class PassState : std::uint8_t { Opening, Reading, WritingStreams, WritingEvo, Ready };

// "Opening", "Reading", "Writing stream(s)", "Writing EVO...", "Ready".
const char* stateWord(PassState state);

// What a pass does to its source, as its progress line names it: "Reading", "Demuxing",
// "Rebuilding"; "Muxing" is mkvmerge writing a Matroska file, its position the share of the
// input it has done.
enum class PassKind : std::uint8_t { Reading, Demuxing, Rebuilding, Muxing };
const char* passVerb(PassKind kind);

struct PassProgress {
    PassKind Kind = PassKind::Reading;
    std::string FileName;       // the name part of the source
    std::uint64_t Position = 0; // bytes of the source passed so far
    std::uint64_t Size = 0;     // bytes of the source
    double Elapsed = 0;         // since the pass started, in days
    double Remaining = 0;       // estimated, in days
};

// "Reading FEATURE_1.EVO 12/345 Mbytes, Remaining time: 0:01:02" (also "Demuxing ...", "Rebuilding ...").
std::string progressLine(const PassProgress& progress, const Formatter& format);

} // namespace korvath
