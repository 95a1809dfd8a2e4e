/*
 * Checks and normalises language codes and uses them to choose the default tracks.
 * languagePreference runs each entry of the user's list through languageTag, so its tags have the
 * same lower-case form as those made for tracks and can be compared directly. chooseDefaultTracks
 * settles the audio first, because the choice of subtitle depends on its language.
 */
#include "TrackLanguage.h"

#include "LanguageCodes.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace korvath::mkv {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// An empty language equals nothing, not even another empty one. Tags are compared as text, so "de"
// and "deu" count as different.
bool sameLanguage(const std::string& a, const std::string& b) { return !a.empty() && a == b; }

} // namespace

std::string languageTag(std::string_view playlistLanguage) {
    // Only length and letters are checked here. Whether mkvmerge knows the tag is tested in
    // textsMkvmergeTakes, which is given the list.
    if (playlistLanguage.size() < 2 || playlistLanguage.size() > 3) return {};
    for (const char c : playlistLanguage)
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
    return lower(playlistLanguage);
}

std::string legacyLanguage(std::string_view tag) { return legacyLanguageCode(tag); }

std::vector<std::string> languagePreference(std::string_view list) {
    std::vector<std::string> tags;
    while (!list.empty()) {
        // With no comma, find gives npos and substr takes all that is left. "en, de" gives two
        // tags and "en," just one, but "en,,de" throws because of its empty middle entry.
        const std::size_t comma = list.find(',');
        std::string_view entry = list.substr(0, comma);
        while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
        const std::string tag = languageTag(entry);
        if (tag.empty()) throw std::invalid_argument("\"" + std::string(entry) + "\" is no language code (en, de, fra ...)");
        tags.push_back(tag);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return tags;
}

void chooseDefaultTracks(std::vector<MuxTrack>& tracks, const std::vector<std::string>& preference) {
    // Old choices are cleared first, so calling this again cannot leave two defaults of one kind.
    for (MuxTrack& track : tracks) track.Default = false;
    // Finds the first match in track order, or null. The pointer leads into the vector, which must
    // not grow or shrink while it is in use.
    const auto first = [&tracks](TrackKind kind, auto&& accept) -> MuxTrack* {
        for (MuxTrack& track : tracks)
            if (track.Kind == kind && accept(track)) return &track;
        return nullptr;
    };
    if (MuxTrack* video = first(TrackKind::Video, [](const MuxTrack&) { return true; })) video->Default = true;

    MuxTrack* audio = nullptr;
    // Languages form the outer loop, so the user's order outranks the track order: for "de,en" and
    // tracks en, de, the German one is chosen.
    for (const std::string& language : preference) {
        audio = first(TrackKind::Audio, [&](const MuxTrack& t) { return !t.Flags.Commentary && sameLanguage(t.Language, language); });
        if (audio) break;
    }
    if (!audio) audio = first(TrackKind::Audio, [](const MuxTrack& t) { return !t.Flags.Commentary; });
    // Reached when all audio is commentary, or when there is none.
    if (!audio) audio = first(TrackKind::Audio, [](const MuxTrack&) { return true; });
    // Without audio there is no language to match, so no subtitle becomes a default; the video
    // keeps its own.
    if (!audio) return;
    audio->Default = true;
    // A forced subtitle (signs, foreign dialogue) belongs to its audio; other subtitles are the
    // viewer's choice.
    const std::string language = audio->Language;
    if (MuxTrack* forced = first(TrackKind::Subtitle,
                                 [&](const MuxTrack& t) { return t.Flags.Forced && sameLanguage(t.Language, language); }))
        forced->Default = true;
}

} // namespace korvath::mkv
