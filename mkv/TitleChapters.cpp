#include "TitleChapters.h"

#include "ClockText.h"

namespace korvath::mkv {

PlannedChapters chaptersBefore(const std::vector<PlaylistChapter>& chapters, std::int64_t madeMs) {
    PlannedChapters planned;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const PlaylistChapter& chapter = chapters[i];
        const MuxChapter muxed{chapter.StartMs, chapter.Name};
        // A length of 0 is one not known (no stream said how long it lasts): every chapter stays.
        if (chapter.StartMs < madeMs || madeMs <= 0) {
            planned.Kept.push_back(muxed);
            continue;
        }
        planned.PastEnd.push_back(muxed);
        planned.Notes.push_back("Chapter " + std::to_string(i + 1) + " passed over: " + chapter.TimeBegin +
                                " is past the end of the file made, at " + clockText(madeMs));
    }
    return planned;
}

} // namespace korvath::mkv
