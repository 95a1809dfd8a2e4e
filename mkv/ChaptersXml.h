#pragma once
// A title's chapters in MKVToolNix's XML chapter form: one edition, a chapter atom per chapter
// with its start and its name in a display that names its language (the legacy ISO 639-2 code
// and the BCP 47 tag), UTF-8. Unlike the simple form, the XML form carries the language per
// chapter name and needs no character set option.

#include "MuxPlan.h"

#include <string>
#include <vector>

namespace korvath::mkv {

// languageTag: a BCP 47 tag ("en"); empty: "und". A chapter without a name is named
// "Chapter NN", as players show them.
std::string chaptersXml(const std::vector<MuxChapter>& chapters, const std::string& languageTag);

// The name chapter `index` (from 0) is written with.
std::string chapterName(const std::vector<MuxChapter>& chapters, std::size_t index);

// The playlist gives chapter names no language: they are taken to be in the default audio's.
std::string chapterLanguage(const std::vector<MuxTrack>& tracks);

} // namespace korvath::mkv
