#pragma once
// The "XPL" page as data, and what the playlist reader keeps from one run to the next: the tag
// lines of the playlist and the part of them the memo (mXPL) shows, where its titles stand, the
// tree (tvXPL), the title read for the source and the media attribute tables. The window
// renders the lines and the tree as they stand here.

#include "MediaAttributes.h"
#include "PlaylistTitles.h"
#include "PlaylistTree.h"
#include "TagLines.h"
#include "TitleReader.h"

#include <optional>
#include <string>
#include <vector>

namespace korvath {

struct XplPage {
    TagLines Lines;            // every tag line of the playlist last read
    std::size_t MemoFirst = 0; // the memo shows lines [MemoFirst, MemoEnd), indented by nesting
    std::size_t MemoEnd = 0;
    std::vector<TitleSpan> Titles; // every title of the playlist, in file order
    PlaylistTree Tree = designTree(); // tvXPL; kept when a run finds no title
    // The title read for TitleSource (its chapters are what "Save chapters..." writes); none
    // when the last run found no title for its source.
    std::optional<XplTitle> Title;
    std::string TitleSource;
    bool TitleFound = false; // whether the last run found a title
    MediaAttributes Tables;
    std::string PlaylistTitle; // what the Playlist tag and the title set said in the last run
    std::string TimeBase;
    std::string EvoBase;       // the source's base name in the last run
    // A DVD read from its IFO files in place of a playlist: every title as the menu lists it,
    // and the memo's text; empty after a playlist.
    std::vector<XplTitle> DiscTitles;
    std::vector<std::string> DiscText;

    std::vector<std::string> memoLines() const {
        return DiscText.empty() ? Lines.shownLines(MemoFirst, MemoEnd) : DiscText;
    }
    // The titles the page's menu lists: the playlist's or the DVD's.
    std::size_t titleCount() const { return DiscTitles.empty() ? Titles.size() : DiscTitles.size(); }
};

// Title `index` (from 0) of the page's playlist read as the last run would read it, without a
// log: what lists of titles show.
XplTitle titleSummary(const XplPage& page, std::size_t index);

} // namespace korvath
