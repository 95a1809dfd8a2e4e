#pragma once
// Languages as the playlist gives them ("en" from langcode="en:01") and as Matroska keeps them:
// the BCP 47 tag mkvmerge takes, the ISO 639-2 code of the chapters' legacy element, and the
// default tracks chosen by the user's order of languages.

#include "MuxPlan.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvath::mkv {

// The tag in lower case when it is a plain language subtag (2 or 3 letters), else empty:
// mkvmerge stops with an error on a tag it does not know, so anything else is left out.
std::string languageTag(std::string_view playlistLanguage);

// The ISO 639-2/B code of a tag ("de" gives "ger"); "und" for one not in the table.
std::string legacyLanguage(std::string_view tag);

// "en,de" as a list of tags; an entry that is no language tag is refused (std::invalid_argument).
std::vector<std::string> languagePreference(std::string_view list);

// Sets Default on the tracks: the video's first track; the audio track whose language comes
// first in the preference (the first audio track when none matches or there is no preference;
// commentary only when nothing else is there); subtitles only a forced one in the default audio's
// language.
void chooseDefaultTracks(std::vector<MuxTrack>& tracks, const std::vector<std::string>& preference);

} // namespace korvath::mkv
