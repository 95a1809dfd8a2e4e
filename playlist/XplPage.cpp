/*
 * Returns one listed title, copied from the stored DVD titles if there are any, otherwise parsed
 * afresh from the playlist's tag lines on each call.
 */
#include "XplPage.h"

namespace korvath {

namespace {

struct SilentLog final : MessageLog {
    void log(const std::string&) override {}
    void slog(const std::string&, int) override {}
};

} // namespace

XplTitle titleSummary(const XplPage& page, std::size_t index) {
    // An index at or past titleCount() makes either at() throw std::out_of_range.
    if (!page.DiscTitles.empty()) return page.DiscTitles.at(index);
    SilentLog silent;
    return readTitle(page.Lines, page.Titles.at(index), index + 1, page.Tables, page.PlaylistTitle, page.TimeBase,
                     page.EvoBase, silent);
}

} // namespace korvath
