#pragma once
// A DVD's titles on the XPL page, as a playlist's are shown: each title's tracks naming the
// boxes of their slots (captions as the detection gives them, with the language and kind), its
// chapters, and the tree; the memo shows a line per title.

#include "DvdTitles.h"
#include "TitleReader.h"

#include <string>
#include <vector>

namespace korvath {

// The title as the page and "Make MKV..." take it; Number is the DVD's title number.
XplTitle dvdPageTitle(const disc::DvdTitle& title);

// The memo's text: the count of titles, then a line per title (dvdTitleLine), the one read marked.
std::vector<std::string> dvdPageText(const disc::DvdDisc& disc, std::size_t read);

} // namespace korvath
