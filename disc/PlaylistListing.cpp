/*
 * Turns parsed playlist titles into one JSON object, in the order given. Each title's tracks are
 * split by group into audio and subtitle lists, and times go from milliseconds to seconds.
 */
#include "PlaylistListing.h"

#include "DiscTitles.h"

namespace korvath {

namespace {

using nlohmann::ordered_json;

// An empty language is written as "und", the ISO 639 code for undetermined, so the key never holds
// an empty string.
ordered_json trackJson(const PlaylistTrack& track) {
    return {{"slot", track.Slot},
            {"caption", track.Caption},
            {"name", track.Description},
            {"language", track.Language.empty() ? std::string("und") : track.Language}};
}

} // namespace

ordered_json playlistTitlesJson(const std::vector<XplTitle>& titles, std::size_t chosen) {
    ordered_json list = ordered_json::array();
    for (std::size_t index = 0; index < titles.size(); ++index) {
        const XplTitle& title = titles[index];
        // Created as arrays so that a title without entries lists [] and not null.
        ordered_json chapters = ordered_json::array(), audio = ordered_json::array(), subtitles = ordered_json::array();
        for (const PlaylistChapter& chapter : title.Chapters)
            chapters.push_back({{"name", chapter.Name}, {"start_s", static_cast<double>(chapter.StartMs) / 1000.0}});
        for (const PlaylistTrack& track : title.Tracks) {
            // Tracks of other groups are left out of the listing.
            if (track.Group == StreamGroup::Audio) audio.push_back(trackJson(track));
            if (track.Group == StreamGroup::Subpicture) subtitles.push_back(trackJson(track));
        }
        // Without a length, duration_s is null, distinct from 0; 90500 ms gives 90.5.
        const std::optional<std::int64_t> ms = titleLengthMs(title);
        list.push_back({{"number", title.Number},
                        {"name", title.Name},
                        {"duration_s", ms ? ordered_json(static_cast<double>(*ms) / 1000.0) : ordered_json(nullptr)},
                        {"default", index == chosen},
                        {"chapters", chapters},
                        {"audio", audio},
                        {"subtitles", subtitles},
                        {"angles", 1}});
    }
    // The inner braces are a key and value pair, so this builds an object, not an array.
    return {{"titles", list}};
}

} // namespace korvath
