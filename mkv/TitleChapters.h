#pragma once
// The title's chapters as the Matroska file gets them: read once for the whole title, on its time
// line (whichever part was demuxed last), and kept unless they begin past the end of the file
// made, which each one passed over says in the log.

#include "MuxPlan.h"
#include "TitleReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvath::mkv {

struct PlannedChapters {
    std::vector<MuxChapter> Kept;
    std::vector<MuxChapter> PastEnd;
    std::vector<std::string> Notes; // one line per chapter passed over
};

// chapters: the title's, times from its start; madeMs: how long the file made lasts (0: not
// known, every chapter kept).
PlannedChapters chaptersBefore(const std::vector<PlaylistChapter>& chapters, std::int64_t madeMs);

} // namespace korvath::mkv
